// The real window and its event loop, on SDL2: what the game sees as its Window.
//
// Binds: SDL2 video (one window, its full-screen mode, keyboard, finger and game controller
// events); how frames reach the screen, how the loop sleeps and the icon are handed to it.
// Supported:
//  - full-screen on the screen the window starts on, borderless at the screen's size until
//    the first frame is out; out of it (Escape), a resizable window that comes back as the
//    player left it (3/4 of the screen the first time), F11 switches back and forth;
//  - key presses as X keysym names, held keys repeating; two game controllers standing in
//    for the players' keys; fingers on a touch screen, each the key of the window's half it
//    lands on (touch_halves.h: "w" left, "Up" right), once however long it is held;
//  - one-shot cancellable timers, never early, fired by the rule of TimerQueue;
//  - repaint of what the canvas damaged only, after every pass of the loop.
// Not supported: several windows or screens, mouse input, text input (keys are keys).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/window.h"
#include "platform/present/pixels.h"

struct SDL_Window;
union SDL_Event;

namespace quillop {

class EventQueue;
class EventWait;
class Presenter;
class RasterRenderer;

class SdlWindow final : public Window {
 public:
  // Makes the renderer for the canvas the game shows.
  using RendererFactory = std::function<std::unique_ptr<RasterRenderer>(Canvas&)>;

  // Starts SDL video and creates the window (not yet shown). `windowed_start`: the player
  // asked for a window rather than full-screen. On failure returns nullptr with one line for
  // the player in `problem`, e.g. "cannot open a display: <SDL's reason>". Until joined
  // with other parts it waits through SDL and draws nothing.
  static std::unique_ptr<SdlWindow> open(bool windowed_start, std::string* problem);
  static std::unique_ptr<SdlWindow> open(std::string* problem) { return open(false, problem); }
  ~SdlWindow() override;

  // Joins the window with the parts that draw it and wait for it, from the program's entry:
  // a Presenter (how frames reach the screen), the RasterRenderer for the canvas the game
  // shows, an EventWait (how the loop sleeps).
  void use(std::unique_ptr<Presenter> presenter, RendererFactory renderers);
  void use(std::unique_ptr<EventWait> wait);
  // Gives the window its icon: `size` by `size` pixels 0xAARRGGBB, row by row, straight
  // (not premultiplied) alpha. Kept, for a window made again.
  void set_icon(std::vector<std::uint32_t> pixels, int size);
  // Whether SDL can paint into the window's pixels, having a format for them: any it knows
  // as red, green and blue (not a colour map's indices, nor a 30-bit screen's own visual).
  bool paintable() const;
  // On X11, destroys and makes again the still hidden window on the X visual of this id;
  // false with a line in `problem` if it cannot.
  bool use_x11_visual(unsigned long visual, std::string* problem);

  void set_fullscreen(bool on) override;
  // Whether full-screen is what was asked for last (it may wait for the first frame).
  bool fullscreen() const;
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

  SDL_Window* sdl_window() const;
  // What another backend's parts are handed of the window: the queue its events come from,
  // its size in pixels now, and on X11 SDL's connection to the X server (an Xlib Display*,
  // null elsewhere) and the window's id.
  EventQueue& events() const;
  PixelSize size() const;
  void* x11_display() const;
  unsigned long x11_window() const;
  Presenter* presenter() const;
  // The video driver, presenter, wait and timer chosen, in one line for a bug report.
  std::string describe() const;

  struct Impl;

 private:
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillop
