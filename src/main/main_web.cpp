// QUILLOP in a browser page: opens the page's window (which makes its own Canvas 2D renderer
// when the game shows its canvas), joins it and the Web Audio tones with the game, shows the
// title and returns; from then on the page's events drive the game, for as long as the page
// is open. A duel by a link plays a game of its own on the duel's window, and once the friend
// has left the page's own game is shown again, waiting for a start.
#include <memory>

#include "platform/web/web_duel.h"
#include "platform/web/web_random.h"
#include "platform/web/web_sound.h"
#include "platform/web/web_window.h"
#include "shell/hovra2_player.h"

int main() {
  using namespace quillop;
  static WebWindow* window = WebWindow::open();
  if (!window) return 1;  // the page says why

  // They live as long as the page: nothing is torn down when main returns.
  static WebSound sound;
  static WebRandom random;
  static Hovra2Player game(*window, Devices{sound, sound, random});
  // Browsers allow sound only after a player's action: each one (a key press, the end of a
  // tap, a click) starts it until it runs. Without sound the game plays on silently, after one line
  // in the console.
  window->on_player_action([] { sound.start(); });

  static std::unique_ptr<Hovra2Player> duel_game;
  WebDuel::open(
      *window,
      [](DuelSession& session, Window& duel_window, RandomSource& duel_random) {
        // The page's own game stands still while the duel plays.
        if (game.loop_id) window->after_cancel(*game.loop_id);
        game.loop_id.reset();
        duel_game = std::make_unique<Hovra2Player>(duel_window, Devices{sound, sound, duel_random});
        duel_game->join_duel(session);
      },
      [] {
        if (!duel_game) return;
        duel_game.reset();
        window->show(game.canvas);
        window->on_key_press([](const KeyEvent& event) { game.key_press(event); });
        game.intro = false;
        game.canvas.clear();
        game.reset_game();
      });

  window->run();
  return 0;
}
