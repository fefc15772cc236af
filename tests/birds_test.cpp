/*
 * Tests of the birds on a virtual platform rig: where and in what colour they start, how they fall
 * under gravity that grows each tick, how far a jump lifts, and that a dead bird stays put.
 */
#include <gtest/gtest.h>

#include "support/virtual_platform.h"

namespace quillop {
namespace {

using testing::Rig;

TEST(Birds, StartAtRestInTheirBoxesAndColours) {
  Rig rig(1920, 1081);  // an odd height: its half is rounded down
  rig.window.press("a");
  const Shape* b1 = rig.canvas().find(rig.game->bird1);
  const Shape* b2 = rig.canvas().find(rig.game->bird2);
  ASSERT_TRUE(b1 && b2);
  EXPECT_EQ(b1->kind, ShapeKind::oval);
  EXPECT_EQ(b1->box, (Box{200, 515, 240, 565}));
  EXPECT_EQ(b1->fill, palette::yellow);
  EXPECT_EQ(b2->box, (Box{300, 515, 340, 565}));
  EXPECT_EQ(b2->fill, palette::red);
  EXPECT_LT(b1->id, b2->id);  // bird 2 is drawn over bird 1
}

TEST(Birds, FallByEachTicksGrowingGravity) {
  Rig rig;
  rig.start();
  double last = rig.canvas().coords(rig.game->bird1)->y1;
  // Each tick the bird falls by the velocity it has gained: 0.4 first, then 0.4 + 0.4002, then
  // 0.8002 + 0.4004, as gravity grows by 0.0002 per tick.
  for (double want : {0.4, 0.8002, 1.2006}) {
    rig.ticks(1);
    const double y = rig.canvas().coords(rig.game->bird1)->y1;
    EXPECT_NEAR(y - last, want, 1e-9);
    last = y;
  }
  EXPECT_NEAR(rig.canvas().coords(rig.game->bird2)->y1, 540 - 25 + 0.4 + 0.8002 + 1.2006, 1e-9);
}

TEST(Birds, AJumpAtStartGravityLifts174PixelsOver29Ticks) {
  Rig rig;
  rig.start();
  rig.window.press("w");
  const double start = rig.canvas().coords(rig.game->bird1)->y1;
  double top = start;
  int rising = 0;
  for (int i = 0; i < 40; ++i) {
    rig.game->gravity = Hovra2Player::GRAVITY_START;  // held at its start value
    const double before = rig.canvas().coords(rig.game->bird1)->y1;
    rig.ticks(1);
    const double y = rig.canvas().coords(rig.game->bird1)->y1;
    if (y < before - 1e-9) ++rising;
    top = std::min(top, y);
  }
  // With gravity held at 0.4, a velocity of -12 rises for 29 ticks, -11.6 down to -0.4, before
  // reaching 0; the rise is 0.4 times (1 + ... + 29) = 0.4 times 435 = 174.
  EXPECT_EQ(rising, 29);
  EXPECT_NEAR(start - top, 174, 1e-9);
}

TEST(Birds, OnlyALivingBirdMovesAndNeverSideways) {
  Rig rig;
  rig.start();
  rig.game->p2_alive = false;
  rig.game->bird2_vel = 3;
  const Box b2 = *rig.canvas().coords(rig.game->bird2);
  rig.ticks(20);
  EXPECT_EQ(*rig.canvas().coords(rig.game->bird2), b2);
  EXPECT_EQ(rig.game->bird2_vel, 3);
  const Box b1 = *rig.canvas().coords(rig.game->bird1);
  EXPECT_EQ(b1.x1, 200);
  EXPECT_EQ(b1.x2, 240);
  EXPECT_GT(b1.y1, 515);
}

}  // namespace
}  // namespace quillop
