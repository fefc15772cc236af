// The one timer queue every event loop fires its timers through.
#include "platform/loop/timer_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

using std::chrono::milliseconds;
const TimerQueue::TimePoint t0{};

TEST(TimerQueue, FiresDueTimersByDeadlineThenArmingOrder) {
  TimerQueue q;
  std::string order;
  q.add(t0 + milliseconds(20), [&] { order += "c"; });
  q.add(t0 + milliseconds(10), [&] { order += "a"; });
  q.add(t0 + milliseconds(10), [&] { order += "b"; });
  q.add(t0 + milliseconds(30), [&] { order += "d"; });
  EXPECT_EQ(q.next_deadline(), t0 + milliseconds(10));
  EXPECT_EQ(q.fire_due(t0 + milliseconds(20)), 3);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(q.size(), 1u);
}

TEST(TimerQueue, CancelForgetsPendingAndIgnoresSpentIds) {
  TimerQueue q;
  int fired = 0;
  const TimerId a = q.add(t0, [&] { ++fired; });
  const TimerId b = q.add(t0, [&] { ++fired; });
  q.cancel(a);
  q.fire_due(t0);
  q.cancel(b);  // fired already
  q.cancel(a);  // cancelled already
  q.cancel(999);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(q.empty());
  EXPECT_FALSE(q.next_deadline());
}

// The rule every loop relies on: a timer armed while timers fire waits for the next pass,
// even when it is due at once, and a callback may cancel one still waiting in this pass.
TEST(TimerQueue, TimerArmedDuringAPassWaitsForTheNextPass) {
  TimerQueue q;
  std::vector<std::string> fired;
  TimerId doomed = 0;
  q.add(t0, [&] {
    fired.push_back("first");
    q.add(t0, [&] { fired.push_back("re-armed"); });
    q.cancel(doomed);
  });
  doomed = q.add(t0, [&] { fired.push_back("doomed"); });
  q.add(t0 + milliseconds(1), [&] { fired.push_back("older, later"); });
  EXPECT_EQ(q.fire_due(t0 + milliseconds(1)), 2);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "older, later"}));
  EXPECT_EQ(q.fire_due(t0 + milliseconds(1)), 1);
  EXPECT_EQ(fired.back(), "re-armed");
}

}  // namespace
}  // namespace quillop
