#include "platform/api/canvas.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

Box union_of(const std::vector<Box>& boxes) {
  Box all;
  for (const Box& b : boxes) all = all.united(b);
  return all;
}

TEST(Canvas, IdsAreNeverReusedAndGoneShapesAreNoError) {
  Canvas c(100, 100, palette::skyblue);
  const ShapeId a = c.create_rectangle({1, 1, 5, 5}, palette::green);
  c.remove(a);
  c.remove(a);  // twice: nothing happens
  c.clear();
  const ShapeId b = c.create_oval({1, 1, 5, 5}, palette::red);
  EXPECT_GT(b, a);
  EXPECT_FALSE(c.coords(a).has_value());
  c.move(a, 3, 3);  // moving a gone shape does nothing either
  c.set_text(a, "x");
  EXPECT_EQ(c.shapes().size(), 1u);
}

TEST(Canvas, FractionalMovesAccumulate) {
  Canvas c(100, 100, palette::skyblue);
  const ShapeId s = c.create_oval({10, 10, 20, 20}, palette::yellow);
  for (int i = 0; i < 10; ++i) c.move(s, 0.25, -0.1);
  const Box b = *c.coords(s);
  EXPECT_DOUBLE_EQ(b.x1, 12.5);
  EXPECT_DOUBLE_EQ(b.x2, 22.5);
  EXPECT_NEAR(b.y1, 9.0, 1e-12);
  EXPECT_NEAR(b.y2, 19.0, 1e-12);
}

TEST(Canvas, CreationOrderIsDrawingOrderWhateverIsDeleted) {
  Canvas c(100, 100, palette::skyblue);
  const ShapeId a = c.create_rectangle({0, 0, 1, 1}, palette::green);
  const ShapeId b = c.create_text(5, 5, "b", {"Arial", 10}, palette::white);
  const ShapeId d = c.create_oval({0, 0, 1, 1}, palette::red);
  c.remove(b);
  const ShapeId e = c.create_rectangle({0, 0, 1, 1}, palette::white);
  std::vector<ShapeId> order;
  for (const Shape& s : c.shapes()) order.push_back(s.id);
  EXPECT_EQ(order, (std::vector<ShapeId>{a, d, e}));
}

TEST(Canvas, ChangesDamageTheOldAndNewPlaceWithTheOutline) {
  Canvas c(200, 200, palette::skyblue);
  c.take_damage();  // a new surface is damaged whole
  const ShapeId s = c.create_rectangle({10, 10, 20, 20}, palette::green);
  const Box created = union_of(c.take_damage());
  EXPECT_LE(created.x1, 9.5);
  EXPECT_GE(created.x2, 20.5);

  c.move(s, 100, 0);  // far away: both places, not the strip between them
  const std::vector<Box> moved = c.take_damage();
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_TRUE(moved[0].intersects({10, 10, 20, 20}));
  EXPECT_TRUE(moved[1].intersects({110, 10, 120, 20}));

  c.remove(s);
  EXPECT_TRUE(union_of(c.take_damage()).intersects({110, 10, 120, 20}));
  EXPECT_FALSE(c.has_damage());
}

// A rectangle sliding along one axis changes only where its two sides sweep; a move along
// both axes, or one longer than the bands are worth, damages the old and new place.
TEST(Canvas, RectangleSlidingAlongOneAxisDamagesTheBandsItsSidesSweep) {
  struct Case {
    double dx, dy;
    std::vector<Box> damage;
  };
  const Case cases[] = {
      {-5.25, 0, {{94, 9, 101, 51}, {154, 9, 161, 51}}},  // sideways, by a fraction
      {4, 0, {{99, 9, 105, 51}, {159, 9, 165, 51}}},      // sideways, by whole pixels
      {0, 6.5, {{99, 9, 161, 17}, {99, 50, 161, 58}}},    // upright
      {-5, 3, {{93, 8, 162, 55}}},                        // both axes: one region
      {-60, 0, {{38, 8, 162, 52}}},                       // so far the bands would meet
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    Canvas canvas(400, 300, palette::skyblue);
    const ShapeId pipe = canvas.create_rectangle({100, 10, 160, 50.5}, palette::green);
    canvas.take_damage();
    canvas.move(pipe, c.dx, c.dy);
    EXPECT_EQ(canvas.take_damage(), c.damage);
  }
  // Ovals and texts change all over, wherever they go.
  Canvas canvas(400, 300, palette::skyblue);
  const ShapeId bird = canvas.create_oval({100, 10, 160, 50}, palette::yellow);
  canvas.take_damage();
  canvas.move(bird, -5, 0);
  EXPECT_EQ(canvas.take_damage(), (std::vector<Box>{{93, 8, 162, 52}}));
}

TEST(Canvas, TextReplacementDamagesOnlyWhenTheWordsChange) {
  Canvas c(400, 200, palette::skyblue);
  const ShapeId t = c.create_text(200, 60, "P1: 0     P2: 0", {"Arial", 40}, palette::white);
  c.take_damage();
  c.set_text(t, "P1: 0     P2: 0");
  EXPECT_FALSE(c.has_damage());
  c.set_text(t, "P1: 1     P2: 1");
  EXPECT_TRUE(c.has_damage());
  EXPECT_EQ(c.find(t)->text, "P1: 1     P2: 1");
}

TEST(Canvas, DamageIsClippedToTheSurface) {
  Canvas c(100, 100, palette::skyblue);
  c.take_damage();
  const ShapeId s = c.create_rectangle({150, 0, 210, 50}, palette::green);  // off to the right
  EXPECT_FALSE(c.has_damage());
  c.move(s, -60, 0);
  for (const Box& b : c.take_damage()) EXPECT_LE(b.x2, 100);
}

}  // namespace
}  // namespace quillop
