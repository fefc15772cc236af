// The pipe field: pairs spawned at the right edge, scrolled left, retired once wholly left of
// the screen, each new opening one pixel narrower down to the smallest.
#include <algorithm>

#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// An opening's centre keeps this far from either edge.
constexpr int kGapMargin = 200;

}  // namespace

void Hovra2Player::spawn_pipe() {
  // A screen too low for the margins leaves no range to draw from: centre every opening.
  const int gap_y = HEIGHT >= 2 * kGapMargin
                        ? devices.random.uniform_int(kGapMargin, HEIGHT - kGapMargin)
                        : HEIGHT / 2;
  const int half = pipe_gap / 2;
  // On a screen lower than the opening a pipe shrinks to nothing rather than turn inside out.
  const double top_end = std::max(0, gap_y - half);
  const double bottom_start = std::min(HEIGHT, gap_y + half);
  const double left = WIDTH, right = WIDTH + PIPE_WIDTH;
  const ShapeId top = canvas.create_rectangle({left, 0, right, top_end}, palette::green);
  const ShapeId bottom =
      canvas.create_rectangle({left, bottom_start, right, double(HEIGHT)}, palette::green);
  pipes.emplace_back(top, bottom);
}

void Hovra2Player::update_pipes() {
  const double move = pipe_speed;
  for (const auto& [top, bottom] : pipes) {
    canvas.move(top, -move, 0);
    canvas.move(bottom, -move, 0);
  }

  // A pair retires once wholly left of the screen; its rectangles go with it, so however
  // long a game runs the surface holds only a few shapes.
  std::erase_if(pipes, [this](const PipePair& pair) {
    const auto top = get_coords(pair.first);
    if (top && top->x2 > 0) return false;
    canvas.remove(pair.first);
    canvas.remove(pair.second);
    return true;
  });

  distance_since_last_pipe += move;
  if (distance_since_last_pipe >= PIPE_DISTANCE) {
    spawn_pipe();
    distance_since_last_pipe = 0;
    pipe_gap = std::max(PIPE_GAP_MIN, pipe_gap - GAP_DECREASE);
  }
}

}  // namespace quillop
