// The duel's window over the page's: the agreed world as its screen, the hook after each of
// the game's timers and keys (where the page drains its link), and nothing of a closed one
// reaching a game already destroyed, its timers still pending.
#include "platform/web/duel_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::VirtualWindow;

TEST(DuelWindow, ReportsTheWorldAndHooksEveryTimerAndKey) {
  VirtualWindow page(1920, 1080);
  int hooked = 0, fired = 0, keys = 0;
  DuelWindow window(page, 1280, 600, [&] { ++hooked; });
  EXPECT_EQ(window.screen_width(), 1280);
  EXPECT_EQ(window.screen_height(), 600);
  window.on_key_press([&](const KeyEvent&) { ++keys; });
  window.after(16, [&] { ++fired; });
  const TimerId cancelled = window.after(16, [&] { ++fired; });
  window.after_cancel(cancelled);
  page.press("w");
  page.advance(16);
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(hooked, 2);  // after the key and after the one timer that fired, not the cancelled
}

TEST(DuelWindow, ClosedReachesNoGame) {
  VirtualWindow page(1366, 768);
  testing::RecordingTones tones;
  testing::HeldThreads threads;
  testing::ScriptedRandom random;
  int hooked = 0;
  DuelWindow window(page, 1366, 768, [&] { ++hooked; });
  auto game = std::make_unique<Hovra2Player>(window, Devices{tones, threads, random});
  page.press("a");  // leaves the title: the game's tick is armed from here on
  page.press("w");
  page.advance(100);
  ASSERT_GT(page.pending_timers(), 0u);
  const int before = hooked;
  window.close();
  game.reset();
  page.press("w");
  page.advance(1000);  // the destroyed game's pending tick fires into nothing
  EXPECT_EQ(hooked, before);
}

}  // namespace
}  // namespace quillop
