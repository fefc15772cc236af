// The event loop's wait through SDL alone: see sdl_event_wait.h.
#include "platform/sdl/sdl_event_wait.h"

#include <string>

#include "platform/sdl/sdl_event_queue.h"

namespace quillop {
namespace {

// This much before a timer is due the loop stops waiting for events and sleeps out the rest
// precisely instead.
constexpr auto kSleepMargin = std::chrono::milliseconds(2);

}  // namespace

bool SdlEventWait::wait(std::optional<Clock::time_point> deadline) {
  if (!deadline) return queue_.take_waiting();
  const auto left = *deadline - Clock::now();
  if (left > kSleepMargin) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepMargin / 2);
    if (queue_.take_within(static_cast<int>(ms.count()))) return true;
  }
  // Never busy, and never early.
  waits_.sleep_until(*deadline);
  return false;
}

const char* SdlEventWait::name() const {
  static const std::string name =
      std::string("SDL events, then a precise sleep (") + waits_.how() + ")";
  return name.c_str();
}

}  // namespace quillop
