// The event loop's wait through SDL alone: SDL's own timed wait for events, then a precise
// sleep for the last stretch before a timer.
//
// Binds: SDL2's event queue, through SdlEventQueue. Supported: every SDL video driver; game
// controllers plugged in while the loop sleeps (looked for every 250 ms, as SDL notices
// them only when asked for events).
// Limits: SDL counts its wait in whole milliseconds and may wake a little late, so a tick
// with no event costs two wake-ups: the end of SDL's wait and the end of the sleep.
#pragma once

#include "platform/present/event_wait.h"
#include "platform/system/os.h"

namespace quillop {

class SdlEventQueue;

class SdlEventWait final : public EventWait {
 public:
  // Sleeps precisely on the thread that makes it, which must be the loop's.
  explicit SdlEventWait(SdlEventQueue& queue) : queue_(queue) {}
  bool wait(std::optional<Clock::time_point> deadline) override;
  const char* name() const override;

 private:
  SdlEventQueue& queue_;
  os::PreciseWaits waits_;
};

}  // namespace quillop
