// The event loop: passes of waiting, taking events, firing due timers and drawing, on one
// thread. Its timers are the one TimerQueue every backend shares; its events come from SDL's
// queue (SdlEventQueue); how it sleeps is an EventWait of the window's choosing.
#pragma once

#include <functional>
#include <memory>

#include "platform/api/window.h"
#include "platform/loop/timer_queue.h"
#include "platform/present/event_wait.h"
#include "platform/sdl/sdl_event_queue.h"

namespace quillop {

class SdlEventLoop {
 public:
  SdlEventLoop(SdlEventQueue& queue, std::unique_ptr<EventWait> wait)
      : queue_(queue), wait_(std::move(wait)) {}

  void set_wait(std::unique_ptr<EventWait> wait) { wait_ = std::move(wait); }
  const EventWait& wait() const { return *wait_; }

  // One-shot timers: `fire` runs once, `ms` (0 if less) milliseconds from now.
  TimerId after(int ms, std::function<void()> fire);
  void cancel(TimerId id) { timers_.cancel(id); }

  // Runs passes until stop(): each waits for an event or the next timer, hands every event
  // that came to `handle`, fires the timers due (those a callback arms wait for the next
  // pass), then calls `frame`.
  void run(const std::function<void(const SDL_Event&)>& handle, const std::function<void()>& frame);
  // Ends run() once the callback running now returns; before run(), run() returns at once.
  void stop();

 private:
  SdlEventQueue& queue_;
  std::unique_ptr<EventWait> wait_;
  TimerQueue timers_;
  bool running_ = false;
  bool stopped_ = false;
};

}  // namespace quillop
