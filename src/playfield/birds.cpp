// The two birds: created at set-up, falling under gravity by one step each Running tick.
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

constexpr double kBird1Left = Hovra2Player::BIRD1_LEFT;
constexpr double kBird2Left = 300;
constexpr double kBirdWidth = 40;
constexpr double kBirdHalfHeight = 25;

}  // namespace

// Both birds start at rest, level with the middle of the screen; bird 2 lies over bird 1.
void Hovra2Player::create_birds() {
  const double mid = HEIGHT / 2;
  bird1 = canvas.create_oval(
      {kBird1Left, mid - kBirdHalfHeight, kBird1Left + kBirdWidth, mid + kBirdHalfHeight},
      palette::yellow);
  bird2 = canvas.create_oval(
      {kBird2Left, mid - kBirdHalfHeight, kBird2Left + kBirdWidth, mid + kBirdHalfHeight},
      palette::red);
}

// Velocity first, then position: a jump lifts the bird by 12 minus this tick's gravity.
void Hovra2Player::update_birds() {
  if (p1_alive) {
    bird1_vel += gravity;
    canvas.move(bird1, 0, bird1_vel);
  }
  if (p2_alive) {
    bird2_vel += gravity;
    canvas.move(bird2, 0, bird2_vel);
  }
}

}  // namespace quillop
