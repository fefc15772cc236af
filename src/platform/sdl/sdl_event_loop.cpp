// The event loop's passes: see sdl_event_loop.h.
#include "platform/sdl/sdl_event_loop.h"

#include <SDL.h>

#include <algorithm>

namespace quillop {

using Clock = TimerQueue::Clock;

TimerId SdlEventLoop::after(int ms, std::function<void()> fire) {
  return timers_.add(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), std::move(fire));
}

void SdlEventLoop::stop() {
  running_ = false;
  stopped_ = true;
  // Wakes a loop asleep in its wait.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void SdlEventLoop::run(const std::function<void(const SDL_Event&)>& handle,
                       const std::function<void()>& frame) {
  running_ = !stopped_;
  if (running_) frame();
  while (running_) {
    // Woken by an event, the loop takes all that came; woken by a timer, it goes straight to
    // it: nothing has come since the wait began, and one more look would cost a pass through
    // all of SDL's event sources for nothing.
    const bool woken_by_event = wait_->wait(timers_.next_deadline());
    timers_.begin_pass(Clock::now());
    if (woken_by_event) {
      handle(queue_.event());
      while (running_ && queue_.take()) handle(queue_.event());
    }
    if (!running_) break;
    timers_.fire_due(Clock::now());
    if (!running_) break;
    frame();
  }
}

}  // namespace quillop
