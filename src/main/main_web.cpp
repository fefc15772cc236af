// QUILLOP in a browser page: opens the page's window (which makes its own Canvas 2D renderer
// when the game shows its canvas), joins it and the Web Audio tones with the game, made anew
// in a turned screen's world at a fresh game (main/fresh_world.h), shows the title and
// returns; from then on the page's events drive the game, for as long as the page is open.
// A duel by a link plays a game of its own on the duel's window, and once the friend has left
// the page's own game is shown again, waiting for a start.
#include <array>
#include <cstdint>
#include <memory>

#include "main/fresh_world.h"
#include "platform/random/seeded_random.h"
#include "platform/web/web_duel.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_window.h"

int main() {
  using namespace quillop;
  static WebWindow* window = WebWindow::open();
  if (!window) return 1;  // the page says why
  window->keep_button_left_of(Hovra2Player::BIRD1_LEFT);

  // They live as long as the page: nothing is torn down when main returns.
  static WebSound sound;
  // Every load of the page draws another sequence: 256 bits of the browser's entropy.
  std::array<std::uint32_t, 8> seed{};
  quillop_random_fill(seed.data(), static_cast<int>(seed.size()));
  static SeededRandom random(seed);
  static FreshWorld game(*window, Devices{sound, sound, random},
                         [] { return window->renew_world(); });
  // Browsers allow sound only after a player's action: each one (a key press, the end of a
  // tap, a click) starts it until it runs. Without sound the game plays on silently, after one line
  // in the console.
  window->on_player_action([] { sound.start(); });

  static std::unique_ptr<Hovra2Player> duel_game;
  WebDuel::open(
      *window,
      [](DuelSession& session, Window& duel_window, RandomSource& duel_random) {
        game.stand_aside();  // the page's own game stands still while the duel plays
        duel_game = std::make_unique<Hovra2Player>(duel_window, Devices{sound, sound, duel_random});
        duel_game->join_duel(session);
      },
      [] {
        if (!duel_game) return;
        duel_game.reset();
        game.come_back();
      });

  window->run();
  return 0;
}
