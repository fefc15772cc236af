// The window a duel's game is shown in: the page's own window, reporting the duel's agreed
// world as its screen, with every timer and key of the game followed by a hook (the page's
// link drained into its data channels), and shut once the duel is over.
//
// Supported: a game on it destroyed after close(): its timers still pending then fire into
// nothing. Not supported: a second game on one DuelWindow.
#pragma once

#include <functional>
#include <memory>

#include "platform/api/window.h"

namespace quillop {

class DuelWindow final : public Window {
 public:
  DuelWindow(Window& page, int width, int height, std::function<void()> after_event);

  // From now on none of the game's timers or keys reach it.
  void close() { *open_ = false; }

  void set_fullscreen(bool on) override { page_.set_fullscreen(on); }
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  void show(Canvas& canvas) override { page_.show(canvas); }
  void on_key_press(std::function<void(const KeyEvent&)> handler) override;
  PlayerInput player_input() const override { return page_.player_input(); }
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override { page_.after_cancel(id); }

 private:
  Window& page_;
  int width_, height_;
  std::function<void()> after_event_;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace quillop
