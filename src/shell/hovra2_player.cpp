// The controller's construction and the set-up of a fresh game.
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// The window goes full-screen before the screen's size is read, so that `root` is set first
// and the size follows in the order the fields are declared. The size is the screen's, read
// once, whatever mode the window is in.
Window& enter_fullscreen(Window& window) {
  window.set_fullscreen(true);
  return window;
}

}  // namespace

Hovra2Player::Hovra2Player(Window& window, Devices devices_)
    : root(enter_fullscreen(window)),
      devices(devices_),
      WIDTH(root.screen_width()),
      HEIGHT(root.screen_height()),
      canvas(WIDTH, HEIGHT, palette::skyblue) {
  root.show(canvas);
  root.on_key_press([this](const KeyEvent& event) { key_press(event); });
  loop_id.reset();
  intro = true;
  // Nothing is armed yet: the title screen stands still until the first key.
  show_intro_screen();
}

void Hovra2Player::reset_game() {
  set_up_game();
  game_loop();
}

// A fresh game without its first tick: a duel's fresh game comes within a tick.
void Hovra2Player::set_up_game() {
  // Exactly one tick chain: the old one ends here before the new one starts.
  if (loop_id) {
    root.after_cancel(*loop_id);
    loop_id.reset();
  }
  canvas.clear();

  started = false;
  p1_alive = p2_alive = true;
  gravity = GRAVITY_START;
  pipe_speed = PIPE_SPEED_START;
  score1 = score2 = 0;
  pipes.clear();
  pipe_gap = PIPE_GAP_START;
  // Starting at the full distance makes the first running tick spawn the first pair.
  distance_since_last_pipe = PIPE_DISTANCE;

  create_birds();
  bird1_vel = bird2_vel = 0;
  create_game_texts();
  game_over_shown = false;
}

}  // namespace quillop
