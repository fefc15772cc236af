// The tick: what one run of the game loop does in each phase, and the re-arming that keeps
// exactly one tick pending.
#include "shell/hovra2_player.h"

namespace quillop {

void Hovra2Player::game_loop() {
  if (duel) {
    duel_tick();
    return;
  }
  if (!started) {
    arm_tick();
    return;
  }
  if (!p1_alive && !p2_alive) {
    // The panel is drawn once; after that the stopped field just waits for Space.
    if (!game_over_shown) {
      show_game_over();
      game_over_shown = true;
    }
    arm_tick();
    return;
  }

  update_birds();
  update_pipes();
  check_collisions();

  // The game speeds up for as long as a bird lives, without any bound.
  pipe_speed += SPEED_INCREASE;
  gravity += SPEED_INCREASE / 10;

  update_score_text();
  arm_tick();
}

// The delay counts from the end of this tick's work.
void Hovra2Player::arm_tick() {
  loop_id = root.after(TICK_MS, [this] { game_loop(); });
}

}  // namespace quillop
