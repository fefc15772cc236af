/*
 * Forwards showing and timers to the inner window, wrapping only timers armed with the tick's
 * delay so that the caller's hooks bracket each tick's work.
 */
#include "bench/timed_window.h"

#include <utility>

namespace quillop::bench {

void TimedWindow::show(Canvas& canvas) {
  canvas_ = &canvas;
  inner_.show(canvas);
}

TimerId TimedWindow::after(int ms, std::function<void()> fire) {
  // Timers of any other delay pass through unwrapped and are never stamped.
  if (ms != tick_ms_) return inner_.after(ms, std::move(fire));
  return inner_.after(ms, [this, fire = std::move(fire)] {
    const Clock::time_point start = Clock::now();
    if (on_tick_start) on_tick_start(start);
    fire();
    if (on_tick_end) on_tick_end();
  });
}

}  // namespace quillop::bench
