#include <gtest/gtest.h>

#include "platform/system/system_devices.h"
#include "support/no_new_threads.h"
#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;

const std::vector<std::pair<int, int>> kJingle{
    {800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}};

std::size_t flashes(const Canvas& canvas) {
  std::size_t n = 0;
  for (const Shape& s : canvas.shapes())
    n += s.kind == ShapeKind::rectangle && s.fill == palette::white &&
         s.box == Box{0, 0, 1920, 1080};
  return n;
}

TEST(DeathEffects, ADeathFlagsFlashesSoundsThenRemovesTheBirdInThatOrder) {
  Rig rig;
  rig.start();
  const ShapeId bird = rig.game->bird1;
  bool seen = false;
  rig.threads.on_start =
      [&] {  // the jingle starts after the flag and the flash, before the oval goes
        seen = true;
        EXPECT_FALSE(rig.game->p1_alive);
        EXPECT_EQ(flashes(rig.canvas()), 1u);
        EXPECT_TRUE(rig.canvas().coords(bird));
      };
  rig.game->kill_bird(1);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(rig.canvas().coords(bird));
  EXPECT_TRUE(rig.game->p2_alive);
  EXPECT_EQ(rig.canvas().shapes().back().fill, palette::white);  // the flash lies on top
  EXPECT_TRUE(rig.tones.played().empty());  // nothing plays on the game's thread
  rig.threads.run_all();
  EXPECT_EQ(rig.tones.played(), kJingle);
}

TEST(DeathEffects, TheFlashCoversEverythingFor200MillisecondsWhilePlayGoesOn) {
  Rig rig;
  rig.start();
  rig.hover_ticks(2);
  rig.game->kill_bird(2);
  EXPECT_EQ(flashes(rig.canvas()), 1u);
  const double y = rig.canvas().coords(rig.game->bird1)->y1;
  rig.window.advance(199);
  EXPECT_EQ(flashes(rig.canvas()), 1u);
  EXPECT_NE(rig.canvas().coords(rig.game->bird1)->y1, y);  // the survivor moves beneath it
  rig.window.advance(1);
  EXPECT_EQ(flashes(rig.canvas()), 0u);
}

TEST(DeathEffects, TwoDeathsInOneTickGiveTwoFlashesAndTwoJingles) {
  Rig rig;
  rig.start();
  rig.canvas().move(rig.game->bird1, 0, 1000);
  rig.canvas().move(rig.game->bird2, 0, 1000);
  rig.ticks(1);
  EXPECT_EQ(flashes(rig.canvas()), 2u);
  EXPECT_EQ(rig.threads.started(), 2u);
  // Both started by one pass of the loop, which places their tones together.
  const auto stamps = rig.threads.stamps();
  EXPECT_NE(stamps[0].number, 0u);
  EXPECT_EQ(stamps[0].number, stamps[1].number);
  rig.threads.run_all();
  EXPECT_EQ(rig.tones.played().size(), 2 * kJingle.size());
  rig.window.advance(200);
  EXPECT_EQ(flashes(rig.canvas()), 0u);
}

TEST(DeathEffects, SpaceRemovesTheFlashAtOnceAndItsTimerSparesTheFreshGame) {
  Rig rig;
  rig.start();
  rig.game->kill_bird(1);
  rig.window.advance(50);
  rig.window.press("space");
  EXPECT_EQ(flashes(rig.canvas()), 0u);
  const auto shapes = rig.canvas().shapes().size();
  rig.window.advance(300);  // the flash's timer fires into the fresh game
  EXPECT_EQ(rig.canvas().shapes().size(), shapes);
}

TEST(DeathEffects, AFailingToneEndsItsJingleAndNothingElse) {
  Rig rig;
  rig.tones.fail_from(2);
  rig.start();
  rig.game->kill_bird(1);
  rig.threads.run_all();
  EXPECT_EQ(rig.tones.played(), (std::vector<std::pair<int, int>>{{800, 70}, {600, 70}}));
  rig.hover_ticks(5);
  EXPECT_TRUE(rig.game->p2_alive);
}

// The real launcher where the system has no thread to give (a process or thread limit
// reached): each death's jingle is skipped, and nothing else of the game notices.
TEST(DeathEffects, AJingleThatCannotStartIsSkippedAndPlayGoesOn) {
  SystemThreads threads;
  testing::NoNewThreads none;
  if (!none.available()) GTEST_SKIP() << "threads cannot be kept from starting here";
  Rig rig(1920, 1080, &threads);
  rig.start();
  rig.canvas().move(rig.game->bird1, 0, 1000);
  ASSERT_NO_THROW(rig.ticks(1));
  EXPECT_FALSE(rig.game->p1_alive);
  EXPECT_EQ(flashes(rig.canvas()), 1u);
  const double y = rig.canvas().coords(rig.game->bird2)->y1;
  rig.window.press("Up");
  rig.ticks(2);
  EXPECT_LT(rig.canvas().coords(rig.game->bird2)->y1, y) << "bird 2 still flies";

  rig.canvas().move(rig.game->bird2, 0, 1000);
  ASSERT_NO_THROW(rig.ticks(2));
  EXPECT_TRUE(rig.game->game_over_shown);
  EXPECT_EQ(rig.window.pending_timers_of(Hovra2Player::TICK_MS), 1u);
  EXPECT_TRUE(rig.tones.played().empty());
}

}  // namespace
}  // namespace quillop
