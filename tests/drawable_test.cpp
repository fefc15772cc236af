#include "platform/render/drawable.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillop {
namespace {

// The one rule both renderers (Cairo's and the page's) skip shapes by.
TEST(IsDrawn, ShapesWithoutPixelsOrWithBrokenBoxesAreLeftOut) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ShapeKind kind;
    Box box;
    bool drawn;
  } cases[] = {
      {ShapeKind::rectangle, {10, 10, 20, 20}, true},
      {ShapeKind::oval, {10, 10, 20, 20}, true},
      {ShapeKind::rectangle, {10, 10, 10, 20}, false},  // flat: a pipe clamped to nothing
      {ShapeKind::oval, {10, 20, 20, 10}, false},
      {ShapeKind::text, {50, 40, 50, 40}, true},  // a text is placed by its centre alone
      {ShapeKind::rectangle, {nan, 10, 20, 20}, false},
      {ShapeKind::oval, {10, 10, inf, 20}, false},
      {ShapeKind::text, {nan, nan, nan, nan}, false},  // moved by a broken value
  };
  for (const Case& c : cases) {
    Shape s;
    s.kind = c.kind;
    s.box = c.box;
    EXPECT_EQ(is_drawn(s), c.drawn) << int(c.kind) << " at " << c.box.x1 << "," << c.box.y1
                                    << " to " << c.box.x2 << "," << c.box.y2;
  }
}

}  // namespace
}  // namespace quillop
