// Reading the game's pictures: edges to the sub-pixel, colours' boxes, and holding the
// page's picture against the desktop's.
'use strict';
const {Picture} = require('./png.js');

const SKY = 0x87ceeb, SKY_BLUE = 0xeb;

const blue = (p, x, y) => p.rgb(x, y) & 0xff;

// Where a shape edge lies along a row (or column) that runs from sky into a shape with no
// blue in it (a green pipe, a yellow or red bird, a black outline): the sky's share of each
// pixel is its coverage, whatever the anti-aliasing, and the 1-pixel outline centred on the
// edge ends the sky half a pixel before the edge itself.
function edgeAlongRow(p, y, fromX, toX) {
  let sky = 0;
  for (let x = fromX; x < toX; ++x) sky += blue(p, x, y) / SKY_BLUE;
  return fromX + sky + 0.5;
}
function edgeAlongColumn(p, x, fromY, toY) {
  let sky = 0;
  for (let y = fromY; y < toY; ++y) sky += blue(p, x, y) / SKY_BLUE;
  return fromY + sky + 0.5;
}
// The same down a column that runs from such a shape into the sky.
function edgeIntoSkyAlongColumn(p, x, fromY, toY) {
  let sky = 0;
  for (let y = fromY; y < toY; ++y) sky += blue(p, x, y) / SKY_BLUE;
  return toY - sky - 0.5;
}

// The first x from `fromX` on along row y (or y down column x) where the sky ends.
function skyEndsInRow(p, y, fromX, toX = p.width) {
  for (let x = fromX; x < toX; ++x) if (blue(p, x, y) < 200) return x;
  return -1;
}
function skyEndsInColumn(p, x, fromY, toY = p.height) {
  for (let y = fromY; y < toY; ++y) if (blue(p, x, y) < 200) return y;
  return -1;
}
function skyStartsInColumn(p, x, fromY, toY = p.height) {
  for (let y = fromY; y < toY; ++y) if (blue(p, x, y) >= 230) return y;
  return -1;
}

// The box [x1, y1, x2, y2] (inclusive) of the pixels within `area` that `match`, or null.
function boxOf(p, match, area = [0, 0, p.width, p.height]) {
  let box = null;
  for (let y = area[1]; y < area[3]; ++y) {
    for (let x = area[0]; x < area[2]; ++x) {
      if (!match(p.rgb(x, y))) continue;
      if (!box) box = [x, y, x, y];
      else box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
    }
  }
  return box;
}

function count(p, match, area = [0, 0, p.width, p.height]) {
  let n = 0;
  for (let y = area[1]; y < area[3]; ++y) {
    for (let x = area[0]; x < area[2]; ++x) if (match(p.rgb(x, y))) ++n;
  }
  return n;
}

const channelsApart = (a, b) => Math.max(Math.abs((a >> 16) - (b >> 16)),
                                         Math.abs(((a >> 8) & 0xff) - ((b >> 8) & 0xff)),
                                         Math.abs((a & 0xff) - (b & 0xff)));

// Near a text's colour: its glyphs' solid middles, not their anti-aliased rims.
const near = (colour, within = 48) => (c) => channelsApart(c, colour) <= within;

// How the page's picture and the desktop's of the same scene differ, given the desktop's
// shapes (quillop_scene_picture's JSON). The tolerance, in three parts:
//  - away from texts (every pixel outside the texts' painted extents, grown by 4 px), the
//    shapes and the sky: a pixel more than 48 apart in any channel only on a shape's outline
//    (within 1.5 px of the edge of a rectangle or of the curve of an oval), and no more than
//    0.01 % of them even there: Skia and Cairo anti-alias the edges of ovals and outlines a
//    little differently, and nothing else may differ;
//  - each text's ink (its colour's solid pixels) spans the same box within 2 px plus 1 % of
//    the text's width across, and within 2 px down: the browser places glyphs to fractions
//    of a pixel where the desktop's hinted layout rounds every advance;
//  - each text has as much ink within 4 %: the same glyphs at the same size.
// Returns what is out of tolerance (empty when nothing), the figures, and a picture of where
// the two differ (red away from texts, green within them) for a failure's files.
function compareScenes(web, desktop, shapes) {
  const problems = [], figures = {texts: []};
  if (web.width !== desktop.width || web.height !== desktop.height) {
    problems.push(`sizes differ: ${web.width}x${web.height} against ${desktop.width}x${desktop.height}`);
    return {problems, figures};
  }
  const texts = shapes.filter((s) => s.kind === 'text');
  const mask = new Uint8Array(web.width * web.height);
  for (const t of texts) {
    const [x1, y1, x2, y2] = grownInt(t.extent, 4, web);
    for (let y = y1; y < y2; ++y) mask.fill(1, y * web.width + x1, y * web.width + x2);
  }
  const diff = new Picture(web.width, web.height);
  const outlined = shapes.filter((s) => s.kind !== 'text');
  let outside = 0, apart = 0, most = 0, astray = null;
  for (let y = 0; y < web.height; ++y) {
    for (let x = 0; x < web.width; ++x) {
      const i = y * web.width + x, d = channelsApart(web.rgb(x, y), desktop.rgb(x, y));
      diff.rgba[i * 4 + 3] = 255;
      if (d > 48) diff.rgba[i * 4 + (mask[i] ? 1 : 0)] = 255;
      if (mask[i]) continue;
      ++outside;
      most = Math.max(most, d);
      if (d <= 48) continue;
      ++apart;
      if (!astray && !outlined.some((s) => nearOutline(s, x + 0.5, y + 0.5, 1.5))) astray = [x, y, d];
    }
  }
  Object.assign(figures, {outside, apart, most});
  if (astray) problems.push(`away from texts and outlines (${astray[0]}, ${astray[1]}) differs by ${astray[2]}`);
  if (apart > 0.0001 * outside) {
    problems.push(`away from texts ${apart} of ${outside} pixels differ by more than 48`);
  }
  for (const t of texts) {
    const area = grownInt(t.extent, 4, web), colour = near(t.fill);
    const w = boxOf(web, colour, area), d = boxOf(desktop, colour, area);
    const name = `text at (${t.box[0]}, ${t.box[1]})`;
    if (!w || !d) {
      problems.push(`${name}: no ink in the ${w ? 'desktop' : 'page'}'s picture`);
      continue;
    }
    const across = 2 + 0.01 * (d[2] - d[0]);
    const off = [w[0] - d[0], w[1] - d[1], w[2] - d[2], w[3] - d[3]];
    if (Math.abs(off[0]) > across || Math.abs(off[2]) > across || Math.abs(off[1]) > 2 ||
        Math.abs(off[3]) > 2) {
      problems.push(`${name}: ink box ${w} against ${d}`);
    }
    const inkWeb = count(web, colour, area), inkDesktop = count(desktop, colour, area);
    if (Math.abs(inkWeb - inkDesktop) > 0.04 * inkDesktop) {
      problems.push(`${name}: ${inkWeb} ink pixels against ${inkDesktop}`);
    }
    figures.texts.push({at: t.box.slice(0, 2), off, ink: [inkWeb, inkDesktop]});
  }
  return {problems, figures, diff};
}

// Whether (x, y) lies within `by` of a rectangle's edge or of an oval's curve.
function nearOutline(shape, x, y, by) {
  const [x1, y1, x2, y2] = shape.box;
  if (shape.kind === 'rectangle') {
    const inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
    if (inside) return Math.min(x - x1, x2 - x, y - y1, y2 - y) <= by;
    const dx = Math.max(x1 - x, 0, x - x2), dy = Math.max(y1 - y, 0, y - y2);
    return Math.hypot(dx, dy) <= by;
  }
  const rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  if (rx <= 0 || ry <= 0) return false;
  // The distance to the curve, near enough: the radial miss scaled by the radius that way.
  const dx = x - (x1 + rx), dy = y - (y1 + ry), r = Math.hypot(dx / rx, dy / ry);
  const radius = r > 0 ? Math.hypot(dx, dy) / r : Math.min(rx, ry);
  return Math.abs(r - 1) * radius <= by;
}

function grownInt(box, by, p) {
  return [Math.max(0, Math.floor(box[0] - by)), Math.max(0, Math.floor(box[1] - by)),
          Math.min(p.width, Math.ceil(box[2] + by)), Math.min(p.height, Math.ceil(box[3] + by))];
}

module.exports = {SKY, edgeAlongRow, edgeAlongColumn, edgeIntoSkyAlongColumn, skyEndsInRow,
                  skyEndsInColumn, skyStartsInColumn, boxOf, count, near, channelsApart, compareScenes};
