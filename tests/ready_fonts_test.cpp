// Once the renderer has readied the game's fonts, no text the game draws needs a new thread:
// Pango makes its helpers when it first meets a font, and a thread that cannot be had then
// (under a limit on processes) ends the whole program.
#include <gtest/gtest.h>

#include "platform/cairo/renderer.h"
#include "platform/raster/raster.h"
#include "shell/hovra2_player.h"
#include "support/no_new_threads.h"
#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::NoNewThreads;
using testing::Rig;

// Every screen with texts, in the words of keys and of touch: the title, the start prompt
// with the score line, a score that changed, and each result's GAME OVER panel.
TEST(ReadyFonts, NoTextOfAnyScreenNeedsANewThread) {
  for (const PlayerInput input : {PlayerInput::keys, PlayerInput::touch}) {
    Rig rig(1280, 720);
    rig.window.set_player_input(input);
    rig.reopen();
    Renderer renderer(rig.canvas());
    renderer.ready_fonts(Hovra2Player::text_fonts());
    Raster raster(rig.canvas().width(), rig.canvas().height());

    const NoNewThreads none;
    // Where threads cannot be withheld (Windows), there is nothing to show.
    if (!none.available()) GTEST_SKIP() << "no way to withhold new threads here";
    renderer.repaint(raster.view());
    for (const auto& [score1, score2] : {std::pair{1, 0}, {0, 1}, {0, 0}}) {
      SCOPED_TRACE(score1 - score2);
      rig.window.press("space");  // the title left, or a fresh game
      rig.window.press("w");
      rig.ticks(1);
      renderer.repaint(raster.view());
      rig.game->score1 = score1 * 12345;
      rig.game->score2 = score2 * 67890;
      rig.game->update_score_text();
      renderer.repaint(raster.view());
      rig.canvas().move(rig.game->bird1, 0, 1000);
      rig.canvas().move(rig.game->bird2, 0, 1000);
      rig.ticks(2);
      renderer.repaint(raster.view());
      ASSERT_TRUE(rig.game->game_over_shown);
    }
  }
}

}  // namespace
}  // namespace quillop
