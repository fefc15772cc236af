// The event loop's wait through SDL alone: see sdl_event_wait.h.
#include "platform/sdl/sdl_event_wait.h"

#include <SDL.h>

#include <string>

#include "platform/sdl/sdl_controllers.h"

namespace quillop {
namespace {

// This much before a timer is due the loop stops waiting for events and sleeps out the rest
// precisely instead.
constexpr auto kSleepMargin = std::chrono::milliseconds(2);

}  // namespace

bool SdlEventWait::wait(SDL_Event* event, std::optional<Clock::time_point> deadline) {
  if (!deadline) {
    // SDL notices a controller plugged in only when it is asked for events, and nothing
    // else wakes the title screen: it looks now and then while controllers are wanted.
    if (!controllers_.started()) return SDL_WaitEvent(event) == 1;
    return SDL_WaitEventTimeout(event, kControllerLookMs) == 1;
  }
  const auto left = *deadline - Clock::now();
  if (left > kSleepMargin) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepMargin / 2);
    if (SDL_WaitEventTimeout(event, static_cast<int>(ms.count())) == 1) return true;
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
