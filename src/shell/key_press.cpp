// The keyboard commands: what each key press does in each phase.
#include <cctype>

#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// W counts with Shift or Caps Lock too.
bool is_w(const std::string& keysym) {
  return keysym.size() == 1 && std::tolower(static_cast<unsigned char>(keysym[0])) == 'w';
}

}  // namespace

void Hovra2Player::key_press(const KeyEvent& event) {
  const std::string& key = event.keysym;

  if (intro) {
    // Any key at all leaves the title screen, Space and Escape included.
    intro = false;
    canvas.clear();
    reset_game();
    return;
  }
  if (key == "space") {
    reset_game();
    return;
  }
  if (key == "Escape") root.set_fullscreen(false);

  const bool w = is_w(key);
  const bool up = key == "Up";
  if (!started) {
    // The press that starts the game is not a jump.
    if (w || up) {
      started = true;
      canvas.remove(start_text);
    }
    return;
  }
  if (w && p1_alive) bird1_vel = FLAP_STRENGTH;
  if (up && p2_alive) bird2_vel = FLAP_STRENGTH;
}

}  // namespace quillop
