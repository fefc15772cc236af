#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/geometry.h"
#include "platform/api/window.h"

namespace quillop {

// The real window and event loop, on SDL2. Video only; sound lives in SdlTones.
class SdlWindow final : public Window {
 public:
  // Starts SDL video and creates the window (not yet shown). On failure returns nullptr
  // with one line for the player in `problem`, e.g. "cannot open a display: <SDL's reason>".
  static std::unique_ptr<SdlWindow> open(std::string* problem);
  ~SdlWindow() override;

  void set_fullscreen(bool on) override;
  int screen_width() const override;
  int screen_height() const override;
  void show(Canvas& canvas) override;
  void on_key_press(std::function<void(const KeyEvent&)> handler) override;
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override;

  // Runs the event loop until the window is closed: dispatches key presses and due timers,
  // then repaints what the canvas has damaged.
  void run();
  // Ends run() once the callback running now returns, as closing the window does; called
  // before run(), run() returns at once.
  void close();
  // Called after every frame pushed to the screen with the whole-pixel rectangles of the
  // window it pushed: for measuring.
  void on_present(std::function<void(const std::vector<Box>&)> hook);

  struct Impl;

 private:
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillop
