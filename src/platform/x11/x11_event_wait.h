// The event loop's wait on the X connection SDL reads a window's events from: until
// something arrives on it or the next timer is due, in one wake-up. SDL's own wait counts in
// whole milliseconds, so that waiting for events and then sleeping out the rest precisely
// would wake twice a tick.
//
// Supported: a window of SDL's on X11; the deadline as a timer file descriptor (poll's own
// timeout may end up to a thousandth of the wait late, a timer fires on time); signals end
// the wait, so that SDL can turn them into events (Ctrl+C, SIGTERM into a quit); controllers
// plugged in while it sleeps, looked for every 250 ms.
// Limits: Linux only (timerfd). With no timer pending it waits through SDL.
#pragma once

#include <chrono>
#include <memory>

#include "platform/sdl/event_wait.h"
#include "platform/sdl/sdl_event_wait.h"

struct SDL_Window;

namespace quillop {

class SdlControllers;

class X11EventWait final : public EventWait {
 public:
  // Null unless the window is on X11.
  static std::unique_ptr<X11EventWait> open(SDL_Window* window, const SdlControllers& controllers);
  ~X11EventWait() override;
  X11EventWait(const X11EventWait&) = delete;
  X11EventWait& operator=(const X11EventWait&) = delete;

  bool wait(SDL_Event* event, std::optional<Clock::time_point> deadline) override;
  const char* name() const override { return "X connection with a timer descriptor"; }

 private:
  X11EventWait(void* display, int fd, int timer, const SdlControllers& controllers)
      : display_(display), fd_(fd), timer_(timer), controllers_(controllers), sdl_(controllers) {}
  // True as soon as the connection has something to read, or a signal has come; false at
  // `deadline`, never before. Call only once SDL has taken every event already read.
  bool until(Clock::time_point deadline) const;
  // Whether events have been read from the connection that nobody has taken yet (a reply
  // awaited by one of SDL's calls brings in the events before it). Makes no system call.
  bool queued() const;

  void* display_;  // SDL's connection to the X server,
  int fd_;         // and its file descriptor
  int timer_;      // a timer file descriptor for the deadline
  const SdlControllers& controllers_;
  SdlEventWait sdl_;             // for waits without a deadline
  Clock::time_point last_look_;  // when SDL was last asked for events
};

}  // namespace quillop
