/*
 * Drives Hovra2Player through the test Rig's fake window, clock and random source, and checks pipe
 * pairs by the canvas coordinates of their two rectangles. The tests cover where a pair spawns,
 * how its opening narrows pair by pair, how far apart pairs sit, when a pair retires, how very low
 * screens are handled, and that pipes stay frozen before play and after both birds die.
 */
#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;

struct PairBoxes {
  Box top, bottom;
};

// Dereferences both coordinates, so the pair's shapes must still be on the canvas.
PairBoxes boxes(Rig& rig, const Hovra2Player::PipePair& pair) {
  return {*rig.canvas().coords(pair.first), *rig.canvas().coords(pair.second)};
}

TEST(Pipes, TheFirstRunningTickSpawnsAPairAtTheRightEdge) {
  Rig rig;
  // The queued draw becomes the opening's centre: 300 gives a top ending at 125 and a bottom
  // starting at 475. The range asked for, 200 to 880, leaves a 200-pixel margin at each end of the
  // 1080-pixel screen.
  rig.random.queue(300);
  rig.start();
  EXPECT_TRUE(rig.game->pipes.empty());
  rig.ticks(1);
  ASSERT_EQ(rig.game->pipes.size(), 1u);
  EXPECT_EQ(rig.random.ranges_asked, (std::vector<std::pair<int, int>>{{200, 880}}));
  const auto [top, bottom] = boxes(rig, rig.game->pipes[0]);
  EXPECT_EQ(top, (Box{1920, 0, 1980, 300 - 175}));
  EXPECT_EQ(bottom, (Box{1920, 300 + 175, 1980, 1080}));
  for (ShapeId id : {rig.game->pipes[0].first, rig.game->pipes[0].second}) {
    EXPECT_EQ(rig.canvas().find(id)->fill, palette::green);
    EXPECT_EQ(rig.canvas().find(id)->kind, ShapeKind::rectangle);
  }
  EXPECT_EQ(rig.game->distance_since_last_pipe, 0);
  // The spawn used a gap of 350 and then narrowed it by one.
  EXPECT_EQ(rig.game->pipe_gap, 349);

  rig.ticks(1);  // a new pair first moves in the tick after its spawning
  EXPECT_NEAR(boxes(rig, rig.game->pipes[0]).top.x1, 1920 - 2.002, 1e-9);
}

TEST(Pipes, OpeningsNarrowPairByPairDownTo140) {
  Rig rig;
  rig.start();
  std::vector<int> gaps;
  std::vector<double> openings;
  for (int i = 0; i < 260; ++i) {
    gaps.push_back(rig.game->pipe_gap);
    // Forcing the distance makes every update_pipes call spawn a pair without any scrolling ticks.
    rig.game->distance_since_last_pipe = Hovra2Player::PIPE_DISTANCE;
    rig.game->update_pipes();
    const auto [top, bottom] = boxes(rig, rig.game->pipes.back());
    openings.push_back(bottom.y1 - top.y2);
  }
  EXPECT_EQ(std::vector<int>(gaps.begin(), gaps.begin() + 3), (std::vector<int>{350, 349, 348}));
  // Each opening is twice the integer half of its gap, so 349 gives 348 and 347 gives 346.
  EXPECT_EQ(std::vector<double>(openings.begin(), openings.begin() + 5),
            (std::vector<double>{350, 348, 348, 346, 346}));
  // 350 - 209 = 141, so the floor of 140 is reached from the 211th pair on.
  EXPECT_EQ(gaps[209], 141);  // the 210th pair
  for (std::size_t i = 210; i < gaps.size(); ++i) {
    ASSERT_EQ(gaps[i], 140) << i;
    ASSERT_EQ(openings[i], 140) << i;
  }
}

TEST(Pipes, PairsAreSpacedByTheScrollBetweenSpawnings) {
  Rig rig;
  rig.start();
  rig.hover_ticks(3000);
  auto& pipes = rig.game->pipes;
  ASSERT_GE(pipes.size(), 2u);
  for (std::size_t i = 1; i < pipes.size(); ++i) {
    const double gap = boxes(rig, pipes[i]).top.x1 - boxes(rig, pipes[i - 1]).top.x1;
    // A pair spawns on the first tick on which the scroll reaches the spacing, so it can overshoot
    // by less than one tick's speed.
    EXPECT_GE(gap, 900);
    EXPECT_LT(gap, 900 + rig.game->pipe_speed);
  }
  for (const auto& pair : pipes) EXPECT_GT(boxes(rig, pair).top.x2, 0);
}

// With the right edge placed at 5, a step of 4.5 leaves it at 0.5 and a step of 0.5 brings it to
// exactly 0.
TEST(Pipes, APairWhoseRightEdgeLandsOnZeroRetiresInThatTickWithItsShapes) {
  Rig rig;
  rig.start();
  rig.ticks(1);
  const auto pair = rig.game->pipes[0];
  const double x2 = boxes(rig, pair).top.x2;
  rig.canvas().move(pair.first, 5 - x2, 0);
  rig.canvas().move(pair.second, 5 - x2, 0);
  rig.game->pipe_speed = 4.5;
  rig.game->update_pipes();
  ASSERT_EQ(rig.game->pipes.size(), 1u);  // at 0.5 it still lingers
  rig.game->pipe_speed = 0.5;
  rig.game->update_pipes();
  EXPECT_TRUE(rig.game->pipes.empty());
  EXPECT_FALSE(rig.canvas().coords(pair.first));
  EXPECT_FALSE(rig.canvas().coords(pair.second));
}

TEST(Pipes, ScreensOfAtMost400PixelsCentreEveryOpening) {
  struct Case {
    int height;
    Box top, bottom;
    std::vector<std::pair<int, int>> asked;
  };
  const Case cases[] = {
      {400, {1024, 0, 1084, 25}, {1024, 375, 1084, 400}, {{200, 200}}},
      // Lower than the margins: no range to draw from, and the opening outgrows the screen.
      {300, {1024, 0, 1084, 0}, {1024, 300, 1084, 300}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Rig rig(1024, c.height);
    rig.start();
    rig.ticks(1);
    ASSERT_FALSE(rig.game->pipes.empty());
    EXPECT_EQ(rig.random.ranges_asked, c.asked);
    const auto [top, bottom] = boxes(rig, rig.game->pipes[0]);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
  }
}

TEST(Pipes, NothingMovesOrSpawnsWhileWaitingOrAfterTheGame) {
  Rig rig;
  // "a" is not a jump key, so play never starts and nothing spawns.
  rig.window.press("a");
  rig.ticks(100);
  EXPECT_TRUE(rig.game->pipes.empty());

  rig.window.press("w");
  rig.hover_ticks(10);
  rig.game->p1_alive = rig.game->p2_alive = false;
  // One tick after both birds die, so the snapshot is taken once the game is over.
  rig.ticks(1);
  const auto before = boxes(rig, rig.game->pipes[0]);
  rig.ticks(100);
  EXPECT_EQ(boxes(rig, rig.game->pipes[0]).top, before.top);
  EXPECT_EQ(rig.game->pipes.size(), 1u);
}

}  // namespace
}  // namespace quillop
