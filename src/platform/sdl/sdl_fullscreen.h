// Full-screen mode: the one place that decides it. Four things ask: the game as it starts
// (and the player's --windowed before it), the game's Escape, and F11, which the platform
// handles itself. The switch remembers what was asked last and applies it, deferring the
// first switch until the window's first frame is on screen.
#pragma once

struct SDL_Window;

namespace quillop {

class SdlFullscreen {
 public:
  // `windowed_start`: the player asked for a window on the command line; the game's own
  // request for full-screen as it starts is then answered with the window.
  SdlFullscreen(bool windowed_start) : windowed_start_(windowed_start) {}

  // Where the screen lies on the desktop and its size: what full-screen covers, and what
  // the window's size out of it is measured from.
  void set_screen(int x, int y, int width, int height);
  void set_window(SDL_Window* window) { window_ = window; }

  // The game's requests: on at its start, off on Escape.
  void request(bool on);
  // F11: the other of what was asked last.
  void toggle() { apply(!wanted_); }
  // Called after each frame pushed to the screen: a switch asked for before the first one
  // is made now. Without a window manager to answer, SDL waits up to 100 ms over it, and
  // the title should not wait with it.
  void after_frame();

  bool wanted() const { return wanted_; }
  // Whether the window has changed since the last call, so that the whole scene is due again.
  bool take_changed();

 private:
  void apply(bool on);

  const bool windowed_start_;
  SDL_Window* window_ = nullptr;
  int screen_x_ = 0, screen_y_ = 0, screen_w_ = 0, screen_h_ = 0;
  bool wanted_ = false;   // as last asked for, whether or not it has been applied yet
  bool shown_ = false;    // a frame has been on screen
  bool pending_ = false;  // full-screen asked for before the first frame
  bool changed_ = false;
};

}  // namespace quillop
