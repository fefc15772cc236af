// The one-shot timers of an event loop, kept by deadline: one queue for every backend (the
// SDL window, the browser page, the tests' virtual window), so that all of them fire timers
// by the same rule. Plain C++, no toolkit: the loop asks it when to wake and hands it the
// time when it has woken. Each pass begins with a stamp (pass_stamp.h), which the work that
// the pass starts on threads of its own carries.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/api/window.h"
#include "platform/loop/pass_stamp.h"

namespace quillop {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  // Arms `fire` for `deadline`; ids count up from 1 and are never reused.
  TimerId add(TimePoint deadline, std::function<void()> fire);
  // Forgets a pending timer; an id that has fired or was cancelled already does nothing.
  void cancel(TimerId id);

  bool empty() const { return queue_.empty(); }
  std::size_t size() const { return queue_.size(); }
  // The soonest deadline, or nothing when no timer is pending.
  std::optional<TimePoint> next_deadline() const;

  // Begins a pass of the loop on the calling thread, woken at `now`: called before the pass
  // handles its events and fires its timers, so that everything they start carries one stamp.
  PassStamp begin_pass(TimePoint now) { return PassStamp::begin(now); }

  // One pass: fires every timer due by `now` that was armed before the pass began, soonest
  // first, those of the same deadline in the order they were armed. A timer armed by a
  // callback of this pass waits for the next pass even when it is due already, so that a
  // callback re-arming itself at 0 ms cannot keep the loop's events and drawing waiting.
  // Returns how many fired.
  int fire_due(TimePoint now);

 private:
  using Key = std::pair<TimePoint, TimerId>;
  TimerId next_id_ = 1;
  std::map<Key, std::function<void()>> queue_;
  std::unordered_map<TimerId, TimePoint> deadlines_;
};

}  // namespace quillop
