#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/api/window.h"

namespace quillop::bench {

// A Window that passes everything to another one and times the game's ticks: every timer
// armed with the tick's delay is stamped when it fires, before the game's work, and may be
// followed by a hook of the caller's, after the game's work.
class TimedWindow final : public Window {
 public:
  using Clock = std::chrono::steady_clock;

  TimedWindow(Window& inner, int tick_ms) : inner_(inner), tick_ms_(tick_ms) {}

  void set_fullscreen(bool on) override { inner_.set_fullscreen(on); }
  int screen_width() const override { return inner_.screen_width(); }
  int screen_height() const override { return inner_.screen_height(); }
  void show(Canvas& canvas) override;
  void on_key_press(std::function<void(const KeyEvent&)> handler) override {
    inner_.on_key_press(std::move(handler));
  }
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override { inner_.after_cancel(id); }

  // Runs at each tick's start (given its time stamp), and after each tick's work.
  std::function<void(Clock::time_point)> on_tick_start;
  std::function<void()> on_tick_end;

  Canvas* canvas() const { return canvas_; }

 private:
  Window& inner_;
  int tick_ms_;
  Canvas* canvas_ = nullptr;
};

}  // namespace quillop::bench
