// The event loop's wait on the X connection a window's events are read from: until
// something arrives on it or the next timer is due, in one wake-up. A wait that counts in
// whole milliseconds (SDL's) would wake twice a tick, waiting for events and then sleeping
// out the rest precisely.
//
// Binds: Xlib (the connection's descriptor and queue) and Linux's timer descriptors. The
// events themselves are taken by the window's EventQueue (platform/present), which it is
// handed with the connection: it knows nothing of who reads them.
// Supported: the deadline as a timer file descriptor (poll's own timeout may end up to a
// thousandth of the wait late, a timer fires on time); signals end the wait, so that the
// queue can turn them into events (Ctrl+C, SIGTERM into a quit); what the queue notices only
// when asked (controllers plugged in), looked for as often as it says.
// Limits: Linux only (timerfd). With no timer pending it waits through the queue.
#pragma once

#include <memory>

#include "platform/present/event_wait.h"
#include "platform/x11/x11_handles.h"

namespace quillop {

class EventQueue;

class X11EventWait final : public EventWait {
 public:
  // Null unless `window` is on X11 (its handles are some).
  static std::unique_ptr<X11EventWait> open(const X11Handles& window, EventQueue& queue);
  ~X11EventWait() override;
  X11EventWait(const X11EventWait&) = delete;
  X11EventWait& operator=(const X11EventWait&) = delete;

  bool wait(std::optional<Clock::time_point> deadline) override;
  const char* name() const override { return "X connection with a timer descriptor"; }

 private:
  X11EventWait(void* display, int fd, int timer, EventQueue& queue)
      : display_(display), fd_(fd), timer_(timer), queue_(queue) {}
  // True as soon as the connection has something to read, or a signal has come; false at
  // `deadline`, never before. Call only once the queue has taken every event already read.
  bool until(Clock::time_point deadline) const;
  // Whether events have been read from the connection that nobody has taken yet (a reply
  // awaited by one of the window's calls brings in the events before it). Makes no system
  // call.
  bool queued() const;

  void* display_;  // the window's connection to the X server,
  int fd_;         // and its file descriptor
  int timer_;      // a timer file descriptor for the deadline
  EventQueue& queue_;
  Clock::time_point last_look_;  // when the queue was last asked for events
};

}  // namespace quillop
