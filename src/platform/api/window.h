// The window and its event loop as the game sees them: full-screen mode, the screen's size,
// key presses and one-shot timers. Every platform provides one (SDL on the desktop, the page
// in a browser, a virtual clock in the tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quillop {

class Canvas;

// A key press, told by its X keysym name: "space", "Escape", "Up", "w", "W", "F1", ...
struct KeyEvent {
  std::string keysym;
};

using TimerId = std::uint64_t;

// What the players press just now, so that the texts can name it: keys, or touches of the
// screen's halves (a phone, a tablet held without a keyboard).
enum class PlayerInput { keys, touch };

// The top-level window and the event loop it lives on, as the game sees them. Every
// callback runs on the event-loop thread, one at a time.
class Window {
 public:
  virtual ~Window() = default;

  virtual void set_fullscreen(bool on) = 0;
  // The screen's size in pixels.
  virtual int screen_width() const = 0;
  virtual int screen_height() const = 0;

  // Lets the drawing surface fill the window; the window shows it from then on.
  virtual void show(Canvas& canvas) = 0;
  virtual void on_key_press(std::function<void(const KeyEvent&)> handler) = 0;
  // Asked whenever a text is drawn. A desktop has a keyboard, so its windows keep the default
  // even where a touch screen plays too.
  virtual PlayerInput player_input() const { return PlayerInput::keys; }

  // One-shot timers: `fire` runs once, `ms` milliseconds from now, unless cancelled first.
  virtual TimerId after(int ms, std::function<void()> fire) = 0;
  // Cancelling a timer that has fired or was cancelled already does nothing.
  virtual void after_cancel(TimerId id) = 0;
};

}  // namespace quillop
