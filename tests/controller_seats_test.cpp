// The controllers' seats and buttons, the rule the desktop's SDL controllers and the page's
// gamepads share: who flies which bird as controllers come and go, and what each button is.
#include "platform/input/controller_seats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

std::string key(const ControllerSeats& seats, std::int64_t id, PadButton button) {
  const char* k = seats.key_for(id, button);
  return k ? k : "";
}

TEST(ControllerSeats, EachButtonOfEachBirdsController) {
  ControllerSeats seats;
  seats.plug(7);
  seats.plug(3);
  struct Case {
    std::int64_t id;
    PadButton button;
    const char* key;
  };
  const std::vector<Case> cases = {
      {7, PadButton::a, "w"},         {7, PadButton::b, "w"},
      {7, PadButton::x, "w"},         {7, PadButton::y, "w"},
      {3, PadButton::a, "Up"},        {3, PadButton::b, "Up"},
      {3, PadButton::x, "Up"},        {3, PadButton::y, "Up"},
      {7, PadButton::start, "space"}, {3, PadButton::start, "space"},
      {7, PadButton::back, "Escape"}, {3, PadButton::back, "Escape"},
      {7, PadButton::other, ""},      {3, PadButton::other, ""},
      {99, PadButton::a, ""},  // a controller never plugged in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key(seats, c.id, c.button), c.key)
        << "controller " << c.id << ", button " << static_cast<int>(c.button);
  }
}

TEST(ControllerSeats, ThirdWaitsWithoutAnyButtonsAndTakesTheFirstBirdFreed) {
  ControllerSeats seats;
  EXPECT_FALSE(seats.any());
  EXPECT_EQ(seats.plug(10), 0);
  EXPECT_EQ(seats.plug(11), 1);
  EXPECT_EQ(seats.plug(12), -1);
  EXPECT_EQ(seats.plug(13), -1);
  // While it waits, not even Start or Back: two players are already there.
  EXPECT_EQ(key(seats, 12, PadButton::start), "");
  EXPECT_EQ(key(seats, 12, PadButton::back), "");

  // Bird 1's controller goes: the one that has waited longest takes bird 1, not bird 2.
  const auto handover = seats.unplug(10);
  ASSERT_TRUE(handover);
  EXPECT_EQ(handover->id, 12);
  EXPECT_EQ(handover->player, 0);
  EXPECT_EQ(key(seats, 12, PadButton::a), "w");
  EXPECT_EQ(seats.player(11), 1);
  EXPECT_EQ(seats.player(13), -1);

  // A waiting controller gone hands nothing over; unknown ones change nothing.
  EXPECT_FALSE(seats.unplug(13));
  EXPECT_FALSE(seats.unplug(13));
  EXPECT_FALSE(seats.unplug(42));
  EXPECT_EQ(seats.player(12), 0);
  EXPECT_EQ(seats.player(11), 1);
}

TEST(ControllerSeats, FreedBirdGoesToTheNextPluggedIn) {
  ControllerSeats seats;
  seats.plug(1);
  seats.plug(2);
  EXPECT_FALSE(seats.unplug(1));  // nobody waiting: bird 1 stays free
  EXPECT_EQ(seats.player(2), 1);  // bird 2's controller keeps bird 2
  EXPECT_EQ(seats.plug(3), 0);
  EXPECT_EQ(key(seats, 3, PadButton::y), "w");
  // The same controller announced twice keeps its one seat.
  EXPECT_EQ(seats.plug(3), 0);
  EXPECT_EQ(seats.plug(4), -1);
  EXPECT_FALSE(seats.unplug(4));
  seats.unplug(2);
  seats.unplug(3);
  EXPECT_FALSE(seats.any());
  EXPECT_EQ(seats.plug(5), 0);  // all gone: the next one plugged in is bird 1's again
}

}  // namespace
}  // namespace quillop
