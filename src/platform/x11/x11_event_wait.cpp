// The event loop's wait on the X connection: see x11_event_wait.h.
#include "platform/x11/x11_event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <type_traits>

#include "platform/sdl/sdl_controllers.h"

namespace quillop {

std::unique_ptr<X11EventWait> X11EventWait::open(SDL_Window* window,
                                                 const SdlControllers& controllers) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (timer < 0) return nullptr;
  return std::unique_ptr<X11EventWait>(new X11EventWait(
      info.info.x11.display, ConnectionNumber(info.info.x11.display), timer, controllers));
}

bool X11EventWait::wait(SDL_Event* event, std::optional<Clock::time_point> deadline) {
  if (!deadline) return sdl_.wait(event, deadline);
  // Asking SDL for events goes through all its sources, several system calls each time,
  // which would nearly always find nothing: it is asked only when the X connection has
  // brought something, SDL holds events already, a controller's buttons are to be read, or
  // now and then for a controller plugged in.
  const Clock::time_point now = Clock::now();
  if (controllers_.any() || queued() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
      now - last_look_ >= std::chrono::milliseconds(kControllerLookMs)) {
    last_look_ = now;
    if (SDL_PollEvent(event)) return true;
  }
  for (;;) {
    if (!until(*deadline)) return false;
    last_look_ = Clock::now();
    if (SDL_PollEvent(event)) return true;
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
    // A signal: SDL turns some into events (Ctrl+C into a quit), which it hands out only
    // when asked for events.
    if (ready < 0 && errno == EINTR) return true;
    if (ready < 0) return false;  // nothing to wait on: the deadline serves
    if (both[0].revents & POLLIN) return true;
    if (Clock::now() >= deadline) return false;
  }
}

}  // namespace quillop
