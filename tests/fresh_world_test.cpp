// The page's game made anew in a turned screen's world: only at a fresh game's press (the
// title's first, Space), never in the midst of a game, with none of the old game's timers
// left behind and the window's full-screen left as the player set it.
#include "main/fresh_world.h"

#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

// A window on a screen that can be turned: the virtual window, but the world it reports is
// the one renew() chose last, as the page's window does.
class TurningWindow final : public Window {
 public:
  TurningWindow(int width, int height) : inner(width, height), screen_{width, height}, world_(screen_) {}

  void turn() { std::swap(screen_.first, screen_.second); }
  bool renew() {
    ++renewals;
    if (world_ == screen_) return false;
    world_ = screen_;
    return true;
  }

  void set_fullscreen(bool on) override { inner.set_fullscreen(on); }
  int screen_width() const override { return world_.first; }
  int screen_height() const override { return world_.second; }
  void show(Canvas& canvas) override { inner.show(canvas); }
  void on_key_press(std::function<void(const KeyEvent&)> handler) override {
    inner.on_key_press(std::move(handler));
  }
  TimerId after(int ms, std::function<void()> fire) override { return inner.after(ms, std::move(fire)); }
  void after_cancel(TimerId id) override { inner.after_cancel(id); }

  testing::VirtualWindow inner;
  int renewals = 0;

 private:
  std::pair<int, int> screen_, world_;
};

struct Page {
  explicit Page(int width = 1024, int height = 1366)
      : window(width, height),
        page(window, Devices{tones, threads, random}, [this] { return window.renew(); }) {}

  Hovra2Player& game() { return page.game(); }
  void press(const std::string& key) { window.inner.press(key); }
  // Plays n ticks, the birds held where they are.
  void hover(int n) {
    for (int i = 0; i < n; ++i) {
      game().bird1_vel = game().bird2_vel = 0;
      game().gravity = 0;
      window.inner.advance(Hovra2Player::TICK_MS);
    }
  }

  TurningWindow window;
  testing::RecordingTones tones;
  testing::HeldThreads threads;
  testing::ScriptedRandom random;
  FreshWorld page;
};

void expect_world(Hovra2Player& game, Canvas* shown, int width, int height) {
  EXPECT_EQ(game.WIDTH, width);
  EXPECT_EQ(game.HEIGHT, height);
  EXPECT_EQ(game.canvas.width(), width);
  EXPECT_EQ(shown, &game.canvas) << "the window shows another canvas than the game's";
}

TEST(FreshWorld, AGameInPlayKeepsItsWorldAndSpaceBringsTheTurnedOne) {
  Page p;
  p.press("a");
  p.press("w");
  p.hover(5);
  p.window.turn();
  p.press("w");  // a flap is no fresh game
  p.hover(30);
  expect_world(p.game(), p.window.inner.shown(), 1024, 1366);
  EXPECT_TRUE(p.game().started);

  p.press("space");
  expect_world(p.game(), p.window.inner.shown(), 1366, 1024);
  // The fresh game, waiting for its start, not the title.
  EXPECT_FALSE(p.game().intro);
  EXPECT_FALSE(p.game().started);
  EXPECT_TRUE(p.game().get_coords(p.game().start_text).has_value());
  p.press("w");
  p.hover(3);
  EXPECT_TRUE(p.game().started);
}

TEST(FreshWorld, TheTitlesFirstPressBringsTheTurnedWorld) {
  Page p;
  p.window.turn();
  p.press("Up");
  expect_world(p.game(), p.window.inner.shown(), 1366, 1024);
  EXPECT_FALSE(p.game().intro);
  EXPECT_FALSE(p.game().started);  // the press left the title; it started nothing
}

TEST(FreshWorld, AnUnturnedScreenKeepsItsGame) {
  Page p;
  const Hovra2Player* first = &p.game();
  p.press("a");
  p.press("space");
  p.press("w");
  p.press("space");
  EXPECT_EQ(&p.game(), first);
  EXPECT_EQ(p.window.renewals, 3);  // asked at each fresh game's press, not at W
}

TEST(FreshWorld, TheOldGamesTimersGoWithItAndFullScreenStaysAsLeft) {
  Page p(1366, 1024);
  EXPECT_TRUE(p.window.inner.fullscreen());
  p.press("a");
  p.press("Escape");  // the player leaves full-screen
  EXPECT_FALSE(p.window.inner.fullscreen());
  p.press("w");
  // Both birds into the ground: their flashes' timers pending at GAME OVER.
  p.game().canvas.move(p.game().bird1, 0, 2000);
  p.game().canvas.move(p.game().bird2, 0, 2000);
  p.window.inner.advance(Hovra2Player::TICK_MS);
  ASSERT_FALSE(p.game().p1_alive || p.game().p2_alive);
  ASSERT_GT(p.window.inner.pending_timers_of(Hovra2Player::FLASH_MS), 0u);

  p.window.turn();
  p.press("space");
  expect_world(p.game(), p.window.inner.shown(), 1024, 1366);
  EXPECT_FALSE(p.window.inner.fullscreen()) << "the new game asked for full-screen again";
  EXPECT_EQ(p.window.inner.pending_timers_of(Hovra2Player::FLASH_MS), 0u);
  // As many timers as a fresh game of a page never turned has.
  Page unturned(1024, 1366);
  unturned.press("a");
  EXPECT_EQ(p.window.inner.pending_timers(), unturned.window.inner.pending_timers());
  // The old game's timers would touch a game no longer there: none fires.
  p.window.inner.advance(1000);
  EXPECT_TRUE(p.game().p1_alive && p.game().p2_alive);
  EXPECT_EQ(p.game().canvas.width(), 1024);
}

}  // namespace
}  // namespace quillop
