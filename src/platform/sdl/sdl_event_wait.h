// The event loop's wait through SDL alone: SDL's own timed wait for events, then a precise
// sleep for the last stretch before a timer.
//
// Supported: every SDL video driver; game controllers plugged in while the loop sleeps
// (looked for every 250 ms, as SDL notices them only when asked for events).
// Limits: SDL counts its wait in whole milliseconds and may wake a little late, so a tick
// with no event costs two wake-ups: the end of SDL's wait and the end of the sleep.
#pragma once

#include <memory>

#include "platform/sdl/event_wait.h"
#include "platform/system/os.h"

namespace quillop {

class SdlControllers;

class SdlEventWait final : public EventWait {
 public:
  // Sleeps precisely on the thread that makes it, which must be the loop's.
  explicit SdlEventWait(const SdlControllers& controllers) : controllers_(controllers) {}
  bool wait(SDL_Event* event, std::optional<Clock::time_point> deadline) override;
  const char* name() const override;

 private:
  const SdlControllers& controllers_;
  os::PreciseWaits waits_;
};

// How often a loop with nothing else to wake it looks for controllers plugged in.
constexpr int kControllerLookMs = 250;

}  // namespace quillop
