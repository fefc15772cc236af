// The touch rule both backends share: the half a finger lands on, once a finger.
#include "platform/input/touch_halves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quillop {
namespace {

std::string key(const char* k) {
  return k ? k : "(none)";
}

TEST(TouchHalves, TheLeftHalfIsPlayerOnesKeyFromTheMiddleOnPlayerTwos) {
  struct Case {
    double x;
    const char* key;
  };
  const Case cases[] = {
      {0.0, "w"},
      {0.25, "w"},
      {0.4999, "w"},
      {0.5, "Up"},
      {0.75, "Up"},
      {1.0, "Up"},
      // Beyond the edges (a finger sliding in from a bezel) each side keeps its key.
      {-0.1, "w"},
      {1.2, "Up"},
      // A system that cannot say where: still one key, never none.
      {std::nan(""), "Up"},
  };
  for (const Case& c : cases) {
    TouchHalves touches;
    EXPECT_EQ(key(touches.down({0, 1}, c.x)), c.key) << "x " << c.x;
  }
}

// Two thumbs that land at the same moment are two presses; a finger held down presses once,
// however often the system says it is down, until it is lifted.
TEST(TouchHalves, EachFingerCountsOnItsOwnAndAHeldFingerOnce) {
  TouchHalves touches;
  std::vector<std::string> keys;
  const auto down = [&](Finger f, double x) { keys.push_back(key(touches.down(f, x))); };
  down({0, 1}, 0.2);
  down({0, 2}, 0.8);
  down({0, 1}, 0.2);  // still down
  down({0, 1}, 0.9);  // slid across the middle: still the same press
  down({1, 1}, 0.9);  // the same id on another device is another finger
  EXPECT_EQ(keys, (std::vector<std::string>{"w", "Up", "(none)", "(none)", "Up"}));
  EXPECT_EQ(touches.held(), 3u);

  touches.up({0, 1});
  touches.up({0, 1});  // lifted already: nothing
  touches.up({7, 7});  // never down: nothing
  EXPECT_EQ(touches.held(), 2u);
  EXPECT_EQ(key(touches.down({0, 1}, 0.9)), "Up");      // lifted, it presses again
  EXPECT_EQ(key(touches.down({0, 2}, 0.1)), "(none)");  // the other finger is still held

  touches.lift_all();
  EXPECT_EQ(touches.held(), 0u);
  EXPECT_EQ(key(touches.down({0, 2}, 0.1)), "w");
}

}  // namespace
}  // namespace quillop
