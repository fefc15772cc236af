// The Box helpers every renderer counts and rounds its damage with.
#include "platform/api/geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillop {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An inverted box has area 0, not a signed product: {10, 10, 0, 0} would give (-10) × (-10) = 100
// if the sides were simply multiplied.
TEST(Box, AreaIsNoneForAnEmptyOrInvertedBox) {
  struct Case {
    Box box;
    double area;
  };
  const Case cases[] = {
      {{0, 0, 10, 5}, 50}, {{-2.5, 1, 2.5, 3}, 10}, {{4, 4, 4, 9}, 0},
      {{0, 0, 10, -5}, 0}, {{10, 0, 0, 5}, 0},      {{10, 10, 0, 0}, 0},  // inverted twice
  };
  for (const Case& c : cases) EXPECT_EQ(c.box.area(), c.area) << c.box.x1 << "," << c.box.y2;
}

// The low corner is floored and the high one ceiled: {-0.5, -1.5, 0.5, -0.25} becomes {-1, -2, 1,
// 0}, and an empty box at 7.5 still takes pixel 7 to 8.
TEST(Box, RoundedOutCoversEveryPixelTheBoxTouches) {
  struct Case {
    Box box, rounded;
  };
  const Case cases[] = {
      {{1.2, 2.7, 10.1, 20.9}, {1, 2, 11, 21}},
      {{-0.5, -1.5, 0.5, -0.25}, {-1, -2, 1, 0}},
      {{3, 4, 5, 6}, {3, 4, 5, 6}},  // whole pixels stay as they are
      {{7.5, 7.5, 7.5, 7.5}, {7, 7, 8, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.box.rounded_out(), c.rounded) << c.box.x1;
}

TEST(Box, FiniteOnlyWhenEveryCoordinateIsANumber) {
  // A huge but finite coordinate still passes.
  EXPECT_TRUE((Box{-1e300, 0, 1e300, 1}).finite());
  for (int i = 0; i < 4; ++i) {
    for (const double bad : {kNaN, kInf, -kInf}) {
      // Only coordinate i is spoiled each pass, so one bad coordinate alone must fail the box.
      Box b{0, 0, 1, 1};
      (i == 0 ? b.x1 : i == 1 ? b.y1 : i == 2 ? b.x2 : b.y2) = bad;
      EXPECT_FALSE(b.finite()) << "coordinate " << i << " = " << bad;
    }
  }
}

}  // namespace
}  // namespace quillop
