"""What the game shows, found in screenshots: its colours, the birds' boxes, lines of text,
the pipes' green, the white of a flash; and the checks that several groups make of a bird, the
score line, a centred block of text, the sky around them and the GAME OVER panel."""

from checks import check
from shot import bands

# The game's colours, as (r, g, b).
SKY = (0x87, 0xCE, 0xEB)
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x00)
RED = (0xFF, 0x00, 0x00)
GREEN = (0x00, 0x80, 0x00)
BLACK = (0x00, 0x00, 0x00)


def close_to(colour, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def blend_of(c, a, b, tol=8):
    """Whether colour c lies on the line from a to b (an anti-aliased edge between them)."""
    span = max(range(3), key=lambda i: abs(b[i] - a[i]))
    t = (c[span] - a[span]) / (b[span] - a[span])
    if t < -0.02 or t > 1.02:
        return False
    return all(abs(c[i] - (a[i] + t * (b[i] - a[i]))) <= tol for i in range(3))


def centre(box):
    return ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)


def bird_boxes(shot, H):
    """The boxes of pure yellow (bird 1) and pure red (bird 2) pixels in their columns."""
    return (shot.bbox(YELLOW, (190, 0, 250, H)), shot.bbox(RED, (290, 0, 350, H)))


def white_fraction(shot):
    return shot.rgb.count(b"\xff\xff\xff") / (shot.width * shot.height)


def no_green(shot, step=4):
    return shot.count(GREEN, None, step) == 0


def text_lines(shot, box, colour=WHITE, max_gap=3):
    """The lines of text of one colour inside box: [(x1, y1, x2, y2)], end exclusive, found as
    bands of rows that hold the colour."""
    lines = []
    for top, bottom in bands(shot.rows_with(colour, box), max_gap):
        lines.append(shot.bbox(colour, (box[0], top, box[2], bottom + 1)))
    return lines


def column_runs(shot, x, colour, y1=0, y2=None):
    """The runs [(first, last)] of rows where pixel column x has exactly this colour."""
    y2 = shot.top + shot.height if y2 is None else y2
    rows = [y for y in range(y1, y2) if shot.at(x, y) == colour]
    return bands(rows, 1)


def check_block_centred(lines, cx, cy, what, n_lines, tol_x=8, tol_y=25):
    check(len(lines) == n_lines, "%s: %d lines of text (found %d: %s)" % (what, n_lines, len(lines), lines))
    x1 = min(l[0] for l in lines)
    x2 = max(l[2] for l in lines)
    y1, y2 = lines[0][1], lines[-1][3]
    check(abs((x1 + x2) / 2 - cx) <= tol_x,
          "%s: centred across at x=%d (ink spans %d..%d, centre %.1f)" % (what, cx, x1, x2, (x1 + x2) / 2))
    check(abs((y1 + y2) / 2 - cy) <= tol_y,
          "%s: centred down at y=%d (ink spans %d..%d, centre %.1f)" % (what, cy, y1, y2, (y1 + y2) / 2))
    return x1, y1, x2, y2


def check_outline(shot, points, what):
    """At each point (on a bird's box edge, where its oval touches the box) the darkest
    pixel within 2 px is much darker than the sky and the bird: the black outline."""
    for x, y in points:
        darkest = min((max(c) for _, _, c in shot.pixels((x - 2, y - 2, x + 3, y + 3))))
        check(darkest <= 160, "%s: black outline at (%d, %d) (darkest pixel's brightest channel %d)"
              % (what, x, y, darkest))


def check_bird(shot, colour, x1, y1, name, text_over=False):
    """A bird's oval in its 40x50 box at (x1, y1): its colour inside, its outline on the
    box's edges, sky blue at and just outside the box's corners. With text_over, white text
    is known to lie over the box's top and bottom (the start prompt on a small screen)."""
    x2, y2 = x1 + 40, y1 + 50
    cx, cy = x1 + 20, y1 + 25
    check(shot.at(cx, cy) == colour, "%s: its colour %s at its centre (%d, %d), got %s"
          % (name, colour, cx, cy, shot.at(cx, cy)))
    box = shot.bbox(colour, (x1 - 10, y1 - 10, x2 + 10, y2 + 10))
    check(box is not None and abs(box[0] - x1) <= 2 and abs(box[2] - x2) <= 2 and abs(box[1] - y1) <= 2
          and abs(box[3] - y2) <= 2, "%s: its colour fills the box %d..%d x %d..%d (found %s)"
          % (name, x1, x2, y1, y2, box))
    check_outline(shot, [(x1, cy), (x2, cy)] + ([] if text_over else [(cx, y1), (cx, y2)]), name)
    corners = [(x1 + 1, y1 + 1), (x2 - 2, y1 + 1), (x1 + 1, y2 - 2), (x2 - 2, y2 - 2),
               (x1 - 3, y1 - 3), (x2 + 3, y1 - 3), (x1 - 3, y2 + 3), (x2 + 3, y2 + 3)]
    sky = [shot.at(x, y) == SKY or (text_over and blend_of(shot.at(x, y), SKY, WHITE)) for x, y in corners]
    check(all(sky), "%s: sky blue at and just outside its box's corners%s (%s)"
          % (name, ", or the text over it" if text_over else "", [shot.at(x, y) for x, y in corners]))


def check_score_line(shot, W, what="score line"):
    """'P1: 0     P2: 0' centred at (W/2, 60): two white words far apart, alike in width."""
    box = (W // 2 - 400, 20, W // 2 + 400, 110)
    ink = shot.bbox(WHITE, box)
    check(ink is not None, "%s: white text near y=60" % what)
    check(abs((ink[0] + ink[2]) / 2 - W // 2) <= 6 and abs((ink[1] + ink[3]) / 2 - 60) <= 10,
          "%s: centred at (%d, 60) (ink %s)" % (what, W // 2, ink))
    columns = sorted({x for x, _, c in shot.pixels(ink) if c == WHITE})
    groups = bands(columns, 40)
    check(len(groups) == 2 and abs((groups[0][1] - groups[0][0]) - (groups[1][1] - groups[1][0])) <= 6,
          "%s: two halves 'P1: 0' and 'P2: 0' of like width, wide apart (%s)" % (what, groups))


def check_sky_grid(shot, excluded, step, what):
    """Every grid point outside the excluded boxes is exactly sky blue."""
    wrong = []
    for x, y, c in shot.pixels(None, step):
        if any(b[0] <= x < b[2] and b[1] <= y < b[3] for b in excluded):
            continue
        if c != SKY:
            wrong.append((x, y, c))
    check(not wrong, "%s: sky blue everywhere else (%d grid points differ, e.g. %s)" % (what, len(wrong), wrong[:5]))


def check_game_over(game, shot, lines, what="GAME OVER panel"):
    W, H = game.W, game.H
    check_block_centred(lines, W // 2, H // 2, what, 3)
    lefts = [l[0] for l in lines]
    check(max(lefts) - min(lefts) <= 10, "%s: its lines begin at one left edge (%s)" % (what, lefts))
    widths = [l[2] - l[0] for l in lines]
    check(widths[1] < 0.4 * widths[2] and widths[1] < 0.4 * widths[0],
          "%s: a short middle line, as 'Tie!' is beside 'GAME OVER' and 'Press SPACE to Restart' "
          "(widths %s)" % (what, widths))
    check(widths[2] > widths[0], "%s: the last line the widest (widths %s)" % (what, widths))

