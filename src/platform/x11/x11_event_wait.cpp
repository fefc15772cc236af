// The event loop's wait on the X connection: see x11_event_wait.h.
#include "platform/x11/x11_event_wait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <type_traits>

#include "platform/x11/signal_note.h"

namespace quillop {

std::unique_ptr<X11EventWait> X11EventWait::open(const X11Handles& window, EventQueue& queue) {
  if (!window) return nullptr;
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer < 0) return nullptr;
  Display* display = static_cast<Display*>(window.display);
  return std::unique_ptr<X11EventWait>(
      new X11EventWait(display, ConnectionNumber(display), timer, queue));
}

bool X11EventWait::wait(std::optional<Clock::time_point> deadline) {
  if (!deadline) return queue_.take_waiting();
  // Asking the queue for events goes through all its sources, several system calls each
  // time (SDL's does), which would nearly always find nothing: it is asked only when the X
  // connection has brought something, the queue holds events already, it says it must be
  // asked (a controller's buttons are to be read), a signal cut short a wait on the X server
  // elsewhere (signal_note.h), or now and then for what it notices only when asked (a
  // controller plugged in).
  const Clock::time_point now = Clock::now();
  if (take_signal_note() || queue_.must_ask() || queued() || queue_.holds() ||
      now - last_look_ >= queue_.look_interval()) {
    last_look_ = now;
    if (queue_.take()) return true;
  }
  for (;;) {
    if (!until(*deadline)) return false;
    last_look_ = Clock::now();
    if (queue_.take()) return true;
  }
}

bool X11EventWait::queued() const {
  return XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
}

X11EventWait::~X11EventWait() {
  close(timer_);
}

bool X11EventWait::until(Clock::time_point deadline) const {
  // The deadline is a timer of its own beside the connection: poll's own timeout may end up
  // to a thousandth of the wait late, a timer fires on time.
  static_assert(std::is_same_v<Clock, std::chrono::steady_clock>);  // CLOCK_MONOTONIC
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  itimerspec at{};
  at.it_value = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  if (ns <= 0 || timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr) != 0)
    return false;  // already due
  pollfd both[] = {{fd_, POLLIN, 0}, {timer_, POLLIN, 0}};
  for (;;) {
    const int ready = poll(both, 2, -1);
    // A signal: the queue turns some into events (SDL's: Ctrl+C into a quit), which it hands
    // out only when asked for events.
    if (ready < 0 && errno == EINTR) return true;
    if (ready < 0) return false;  // nothing to wait on: the deadline serves
    if (both[0].revents & POLLIN) return true;
    if (Clock::now() >= deadline) return false;
  }
}

}  // namespace quillop
