// How the event loop sleeps between passes, behind one interface: until an event comes or
// the next timer is due, never early. SDL's own wait is in sdl_event_wait.h, the wait on
// the X connection in platform/x11.
#pragma once

#include <chrono>
#include <optional>

union SDL_Event;

namespace quillop {

class EventWait {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~EventWait() = default;

  // Waits for the next event and takes it into `event` (true), or until `deadline` (then
  // false, never before it). Without a deadline, waits for an event however long it takes.
  virtual bool wait(SDL_Event* event, std::optional<Clock::time_point> deadline) = 0;
  // What waits, for the start-up line.
  virtual const char* name() const = 0;
};

}  // namespace quillop
