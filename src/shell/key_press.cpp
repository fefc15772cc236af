// The keyboard commands: what each key press does in each phase.
#include <cctype>
#include <string_view>

#include "duel/duel_session.h"
#include "platform/api/player_keys.h"
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// Whether `keysym` is a player's `key`; a letter counts with Shift or Caps Lock too.
bool is_key(const std::string& keysym, std::string_view key) {
  if (key.size() == 1 && keysym.size() == 1)
    return std::tolower(static_cast<unsigned char>(keysym[0])) == key[0];
  return keysym == key;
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
  if (duel) {
    duel_key(key);
    return;
  }
  if (key == "space") {
    reset_game();
    return;
  }
  if (key == "Escape") root.set_fullscreen(false);

  const bool w = is_key(key, kPlayerKeys[0]);
  const bool up = is_key(key, kPlayerKeys[1]);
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

// In a duel either player's key flies this peer's own bird, at once; starts and fresh games
// are asked of the session, which sets them a few ticks ahead on both peers.
void Hovra2Player::duel_key(const std::string& key) {
  if (key == "space") {
    duel->ask_fresh_game();
    return;
  }
  if (key == "Escape") root.set_fullscreen(false);
  if (!is_key(key, kPlayerKeys[0]) && !is_key(key, kPlayerKeys[1])) return;
  if (!started)
    duel->ask_start();
  else
    duel_flap = true;
}

}  // namespace quillop
