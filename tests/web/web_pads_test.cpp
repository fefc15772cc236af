// The page's controllers: presses read from the button states a poll gives, on the desktop's
// seats.
#include "platform/web/web_pads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

constexpr std::int32_t kA = 1 << 0, kB = 1 << 1, kY = 1 << 3, kBack = 1 << 8, kStart = 1 << 9;
constexpr std::int32_t kLeftStick = 1 << 10;

std::vector<std::string> poll(WebPads& pads, int index, std::int32_t pressed) {
  std::vector<std::string> keys;
  for (const char* k : pads.poll(index, pressed)) keys.push_back(k);
  return keys;
}

using Keys = std::vector<std::string>;

TEST(WebPads, ButtonHeldIsOnePressUntilLetGo) {
  WebPads pads;
  pads.plugged(0);
  struct Step {
    std::int32_t pressed;
    Keys keys;
  };
  const std::vector<Step> steps = {
      {kA, {"w"}},                            // the press that announced the controller counts
      {kA, {}},                               // held
      {kA | kB, {"w"}},                       // another face button while A is held: one more flap
      {0, {}},                                // let go
      {kB | kY, {"w", "w"}},                  // two at once: two presses
      {kStart | kBack, {"Escape", "space"}},  // in the order of their numbers
      {-1, {}},                               // reads as nothing: all let go
      {kStart, {"space"}},
      {kLeftStick, {}},  // a button the game does not read
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(poll(pads, 0, steps[i].pressed), steps[i].keys) << "poll " << i;
  }
}

TEST(WebPads, SecondFliesRedAndTakesYellowWhenTheFirstGoes) {
  WebPads pads;
  EXPECT_FALSE(pads.any());
  pads.plugged(2);
  pads.plugged(0);
  pads.plugged(0);  // announced twice
  EXPECT_TRUE(pads.any());
  EXPECT_EQ(pads.slots(), 3);
  EXPECT_EQ(poll(pads, 2, kA), Keys{"w"});
  EXPECT_EQ(poll(pads, 0, kA), Keys{"Up"});
  EXPECT_EQ(poll(pads, 1, kA), Keys{});  // never plugged in

  pads.plugged(1);  // a third waits: no keys, not even Start
  EXPECT_EQ(poll(pads, 1, kStart | kA), Keys{});
  pads.unplugged(2);
  EXPECT_EQ(pads.slots(), 2);
  EXPECT_EQ(poll(pads, 2, kA), Keys{});
  // Now bird 1's, with the buttons it held while it waited still down.
  EXPECT_EQ(poll(pads, 1, kStart | kA), Keys{});
  EXPECT_EQ(poll(pads, 1, kB), Keys{"w"});
  pads.unplugged(0);
  pads.unplugged(1);
  EXPECT_FALSE(pads.any());
}

}  // namespace
}  // namespace quillop
