// Full-screen mode: the one place that decides it. Four things ask: the game as it starts
// (and the player's --windowed before it), the game's Escape, and F11, which the platform
// handles itself. The switch remembers what was asked last and applies it, deferring the
// first switch until the window's first frame is on screen. Out of full-screen the window
// is the player's: its size and place before full-screen come back on leaving it (3/4 of
// the screen, centred, the first time), and a request to leave it while a window changes
// nothing.
#pragma once

#include <optional>

struct SDL_Window;

namespace quillop {

class SdlFullscreen {
 public:
  // `windowed_start`: the player asked for a window on the command line; the game's own
  // request for full-screen as it starts is then answered with the window.
  SdlFullscreen(bool windowed_start) : windowed_start_(windowed_start) {}

  // Where the screen lies on the desktop and its size: what full-screen covers, and what
  // the window's first size out of it is measured from.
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
  // A window's place on the desktop and its size, as SDL tells them (its inside, without
  // the window manager's frame).
  struct Place {
    int x, y, width, height;
  };

  // The frame SDL knows the window manager to put around the window: its top and left.
  struct Frame {
    int top = 0, left = 0;
    bool operator==(const Frame& other) const { return top == other.top && left == other.left; }
  };

  void apply(bool on);
  void to_fullscreen();
  void to_window();
  void place_at(int x, int y);
  void place_again();
  Place place_now() const;
  Frame frame_now() const;

  const bool windowed_start_;
  SDL_Window* window_ = nullptr;
  int screen_x_ = 0, screen_y_ = 0, screen_w_ = 0, screen_h_ = 0;
  bool wanted_ = false;     // as last asked for, whether or not it has been applied yet
  bool shown_ = false;      // a frame has been on screen
  bool pending_ = false;    // full-screen asked for before the first frame
  bool in_window_ = false;  // out of full-screen, sized and placed as the player leaves it
  bool changed_ = false;
  std::optional<Place> window_place_;  // the window's before it last went full-screen
  // Where the window's inside is being put, and the frame SDL knew when it last put it there.
  std::optional<Place> placing_;
  Frame placed_with_;
};

}  // namespace quillop
