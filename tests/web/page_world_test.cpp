// The page's world for each kind of screen: a desktop's as it is, a smaller one grown to the
// least size the game is laid out for, in the screen's sideways proportions.
#include "platform/web/page_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillop {
namespace {

TEST(PageWorld, IsTheScreenWhereTheGameFitsElseTheLeastWorldOfItsSidewaysProportions) {
  struct Case {
    int width, height;
    WorldSize world;
    const char* what;
  };
  const Case cases[] = {
      // Desktops, and anything at least 1024x600 either way: no change.
      {1920, 1080, {1920, 1080}, "a desktop"},
      {1024, 600, {1024, 600}, "the smallest desktop"},
      {1080, 1920, {1080, 1920}, "an upright monitor wide enough"},
      {1024, 768, {1024, 768}, "a tablet held sideways"},
      // Phones: the height binds, and held either way up the world is the same.
      {844, 390, {1298, 600}, "a phone held sideways"},
      {390, 844, {1298, 600}, "the same phone held upright"},
      {667, 375, {1067, 600}, "a small phone"},
      // Squarer screens: the width binds.
      {800, 600, {1024, 768}, "a small 4:3 screen"},
      {800, 1280, {1024, 640}, "a tablet held upright"},
      {500, 500, {1024, 1024}, "a square screen"},
      // One side short of the least: grown in proportion.
      {1024, 576, {1067, 600}, "a wide screen a little short"},
      {1023, 600, {1024, 601}, "a pixel narrow"},
      {2000, 300, {4000, 600}, "a strip"},
      // A screen the browser cannot tell.
      {0, 0, {1024, 600}, "no size"},
      {844, -1, {1024, 600}, "a nonsense size"},
  };
  for (const Case& c : cases) {
    const WorldSize world = page_world(c.width, c.height);
    EXPECT_EQ(world, c.world) << c.what << ": " << c.width << "x" << c.height << " gives "
                              << world.width << "x" << world.height;
  }
}

// Whatever the screen, the game's numbers fit, and the world keeps the screen's proportions
// to within the rounding of one pixel.
TEST(PageWorld, AlwaysFitsTheGameAndKeepsTheProportions) {
  for (int width = 200; width <= 1100; width += 37) {
    for (int height = 200; height <= 1100; height += 41) {
      const WorldSize w = page_world(width, height);
      ASSERT_GE(w.width, kSmallestScreen.width) << width << "x" << height;
      ASSERT_GE(w.height, kSmallestScreen.height) << width << "x" << height;
      if (width >= 1024 && height >= 600) continue;
      const double across = std::max(width, height), down = std::min(width, height);
      EXPECT_NEAR(double(w.width) / w.height, across / down, 1.0 / w.height)
          << width << "x" << height << " gives " << w.width << "x" << w.height;
    }
  }
}

}  // namespace
}  // namespace quillop
