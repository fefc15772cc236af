// Collisions, deaths and scoring: the step after the birds and pipes have moved.
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// A pair scores while its top pipe's right edge lies strictly inside this window, which is
// left of both birds: the pair has passed them.
constexpr double kScoreWindowLeft = 180;
constexpr double kScoreWindowRight = 200;

}  // namespace

std::optional<Box> Hovra2Player::get_coords(ShapeId id) const {
  return canvas.coords(id);
}

// Boxes that only touch along an edge or at a corner overlap.
bool Hovra2Player::overlap(const Box& a, const Box& b) {
  return !(a.x2 < b.x1 || a.x1 > b.x2 || a.y2 < b.y1 || a.y1 > b.y2);
}

void Hovra2Player::check_collisions() {
  // Read once: a bird that dies in this step is not moved again within it.
  const std::optional<Box> b1 = get_coords(bird1);
  const std::optional<Box> b2 = get_coords(bird2);

  const auto off_screen = [this](const Box& b) { return b.y1 < 0 || b.y2 > HEIGHT; };
  if (p1_alive && b1 && off_screen(*b1)) kill_bird(1);
  if (p2_alive && b2 && off_screen(*b2)) kill_bird(2);

  for (const auto& [top_id, bottom_id] : pipes) {
    const std::optional<Box> top = get_coords(top_id);
    const std::optional<Box> bottom = get_coords(bottom_id);
    const auto hits = [&](const Box& bird) {
      return (top && overlap(bird, *top)) || (bottom && overlap(bird, *bottom));
    };
    if (p1_alive && b1 && hits(*b1)) kill_bird(1);
    if (p2_alive && b2 && hits(*b2)) kill_bird(2);

    // Points go to every bird still alive at this moment, tick after tick.
    if (top && top->x2 > kScoreWindowLeft && top->x2 < kScoreWindowRight) {
      if (p1_alive) ++score1;
      if (p2_alive) ++score2;
    }
  }
}

void Hovra2Player::kill_bird(int player) {
  bool& alive = player == 1 ? p1_alive : p2_alive;
  alive = false;
  flash_screen();
  play_8bit_death();
  canvas.remove(player == 1 ? bird1 : bird2);
}

}  // namespace quillop
