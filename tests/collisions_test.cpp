/*
 * Tests of the collision step: the overlap rule, where the screen's top and bottom end, how pipes
 * kill and score, and the first scoring ticks of a long run. Each builds a Rig, starts the game,
 * places birds or pipes by hand, then calls check_collisions or runs ticks.
 */
#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;
using P = Hovra2Player;

// Overlap is closed on every side: boxes sharing only an edge or a corner count, a gap of 0.1 does
// not; each case is checked both ways round.
TEST(Collisions, OverlapCountsTouchingEdgesAndCorners) {
  const Box b{10, 10, 20, 20};
  struct Case {
    Box a;
    bool want;
  };
  const Case cases[] = {
      {{0, 10, 9.9, 20}, false}, {{20.1, 10, 30, 20}, false},  // left, right
      {{10, 0, 20, 9.9}, false}, {{10, 20.1, 20, 30}, false},  // above, below
      {{0, 10, 10, 20}, true},   {{20, 10, 30, 20}, true},     // touching sides
      {{10, 0, 20, 10}, true},   {{0, 0, 10, 10}, true},       // touching top, corner
      {{12, 12, 18, 18}, true},  {{0, 0, 30, 30}, true},       // inside, around
      {{15, 15, 25, 25}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::overlap(c.a, b), c.want)
        << c.a.x1 << "," << c.a.y1 << "," << c.a.x2 << "," << c.a.y2;
    EXPECT_EQ(P::overlap(b, c.a), c.want);
  }
}

// Puts bird 1's Box top at y, or its bottom at y when `bottom` is set.
void place_bird1(Rig& rig, double y, bool bottom) {
  const Box b = *rig.canvas().coords(rig.game->bird1);
  rig.canvas().move(rig.game->bird1, 0, y - (bottom ? b.y2 : b.y1));
}

TEST(Collisions, TheScreenEdgesAreInsideOnlyUpToTheLastPixel) {
  struct Case {
    double y;
    bool bottom, dies;
  };
  const Case cases[] = {
      {0, false, false}, {-1e-9, false, true}, {1080, true, false}, {1080 + 1e-9, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Rig rig;
    rig.start();
    place_bird1(rig, c.y, c.bottom);
    rig.game->check_collisions();
    EXPECT_EQ(rig.game->p1_alive, !c.dies);
    EXPECT_EQ(rig.canvas().coords(rig.game->bird1).has_value(), !c.dies);
    EXPECT_TRUE(rig.game->p2_alive);
  }
}

TEST(Collisions, ABirdThatJumpsTooHighDiesAtTheTop) {
  Rig rig;
  rig.start();
  for (int i = 0; i < 100 && rig.game->p1_alive; ++i) {
    rig.window.press("w");
    rig.ticks(1);
  }
  EXPECT_FALSE(rig.game->p1_alive);
  EXPECT_TRUE(rig.game->p2_alive);
}

// A pair with its opening centred at gap_y, moved so its left edge is at x.
Hovra2Player::PipePair pair_at(Rig& rig, double x, int gap_y) {
  // The queued number becomes the centre of the new pair's opening; the pair starts with its left
  // edge at WIDTH, so both halves slide by x - WIDTH to put that edge at x.
  rig.random.queue(gap_y);
  rig.game->spawn_pipe();
  const auto pair = rig.game->pipes.back();
  rig.canvas().move(pair.first, x - rig.game->WIDTH, 0);
  rig.canvas().move(pair.second, x - rig.game->WIDTH, 0);
  return pair;
}

TEST(Collisions, TouchingAPipeOrOnlyItsCornerKills) {
  // Bird 1's Box is x 200..240, y 515..565; bird 2's is x 300..340.
  struct Case {
    const char* what;
    double x;
    int gap_y;
    bool dies;
  };
  // With the gap at 350 the opening reaches 175 either side of gap_y: at 692 the top pipe ends at
  // 517, 2 pixels into the box's corner at x 238..240; at 390 the bottom pipe begins at 565, the
  // box's bottom.
  const Case cases[] = {
      {"right edge on the pipe's left edge", 240, 200, true},
      {"a hair short of it", 240.001, 200, false},
      {"box corner in the top pipe's corner, clear of the ellipse", 238, 515 + 2 + 175, true},
      {"box corner on the bottom pipe's corner", 240, 565 - 175, true},
      {"flying through the opening", 200, 540, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    pair_at(rig, c.x, c.gap_y);
    rig.game->check_collisions();
    EXPECT_EQ(rig.game->p1_alive, !c.dies);
  }
}

TEST(Collisions, APairScoresWhileItsTopRightEdgeIsStrictlyInsideTheWindow) {
  struct Case {
    double x2;
    int points;
  };
  // Only right edges strictly between 180 and 200 score, one point to each bird; 180 and 200
  // themselves score nothing.
  for (const Case c :
       {Case{180, 0}, Case{180.001, 1}, Case{190, 1}, Case{199.999, 1}, Case{200, 0}}) {
    SCOPED_TRACE(c.x2);
    Rig rig;
    rig.start();
    pair_at(rig, c.x2 - P::PIPE_WIDTH, 540);
    rig.game->check_collisions();
    EXPECT_EQ(rig.game->score1, c.points);
    EXPECT_EQ(rig.game->score2, c.points);
  }
}

TEST(Collisions, OnlyLivingBirdsScoreAndADeathInTheStepComesFirst) {
  struct Case {
    const char* what;
    bool p1_alive;
    double bird2_top;  // where bird 2's Box top is moved to
    long long want1, want2;
    bool p2_alive_after;
  };
  // In the third case bird 2's top is at -1, above the screen, so it dies in the very call that
  // scores the pair and gets no point, while bird 1 still scores.
  const Case cases[] = {
      {"both alive", true, 515, 1, 1, true},
      {"bird 1 dead earlier", false, 515, 0, 1, true},
      {"bird 2 crosses the top in the scoring step", true, -1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    if (!c.p1_alive) rig.game->kill_bird(1);
    rig.canvas().move(rig.game->bird2, 0, c.bird2_top - 515);
    pair_at(rig, 190 - P::PIPE_WIDTH, 540);
    rig.game->check_collisions();
    EXPECT_EQ(rig.game->score1, c.want1);
    EXPECT_EQ(rig.game->score2, c.want2);
    EXPECT_EQ(rig.game->p2_alive, c.p2_alive_after);
  }
}

TEST(Collisions, BothDyingInOneStepEndsTheGameLevel) {
  Rig rig;
  rig.start();
  rig.canvas().move(rig.game->bird1, 0, 600);
  rig.canvas().move(rig.game->bird2, 0, 600);
  rig.ticks(1);
  EXPECT_FALSE(rig.game->p1_alive);
  EXPECT_FALSE(rig.game->p2_alive);
  EXPECT_EQ(rig.game->score1, rig.game->score2);
}

TEST(Collisions, OnAWideScreenTheFirstPairsScoreSixThenFive) {
  Rig rig(1920, 1080);
  rig.start();
  std::vector<int> scoring_ticks;
  for (int tick = 1; tick <= 1000; ++tick) {
    const long long before = rig.game->score1;
    rig.hover_ticks(1);
    ASSERT_TRUE(rig.game->p1_alive && rig.game->p2_alive) << tick;
    ASSERT_EQ(rig.game->score1, rig.game->score2);
    if (rig.game->score1 > before) scoring_ticks.push_back(tick);
  }
  // Each pair scores on several ticks in a row: six for the first, five by tick 920, as pipe_speed
  // has grown by then.
  EXPECT_EQ(scoring_ticks,
            (std::vector<int>{669, 670, 671, 672, 673, 674, 920, 921, 922, 923, 924}));
}

}  // namespace
}  // namespace quillop
