// The game's window and event loop in a browser page: the canvas filling the page, keys,
// fingers, game controllers and the one browser timer that wakes every timer.
//
// Binds: the page through web_page.js, web_keys.js, web_fingers.js, web_pads.js and
// web_timer.js (web_page.h). Draws through WebRenderer; after every key and every timer pass,
// what the canvas has damaged is repainted.
//
// Supported: one window per page; a tab hidden and shown again, or a canvas whose pixels the
// browser dropped (repainted whole); any number of fingers at once; controllers of the
// standard mapping. Not supported: a window title (the page's is "QUILLOP"), the mouse as a
// player's key (a click only gives the page the keyboard and the sound).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/api/window.h"
#include "platform/input/touch_halves.h"
#include "platform/loop/timer_queue.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_pads.h"
#include "platform/web/web_renderer.h"

namespace quillop {

class WebWindow final : public Window {
 public:
  // The page's window; nullptr, with a message in the page, when it has nothing to draw on.
  // One per page, living as long as the page.
  static WebWindow* open();

  // Browsers grant full-screen only in a player's action: asked for before one, it waits for
  // the next key press or the end of the next tap. It is asked for once (a browser that
  // refused, as a frame not allowed it does, is not asked on every key). F11 switches it
  // (once a press, however long held) where the page sees the key; Escape leaves it through
  // the browser's own handling, and the game's rule for Escape runs too where it sees it.
  void set_fullscreen(bool on) override;
  // The page's world (page_world.h), from the screen's size in CSS pixels the way it is held:
  // chosen when the page opens and again by renew_world.
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  // The canvas fills the page, its backing store at the device pixel ratio (followed again
  // on another screen); out of full-screen the scene is scaled whole, centred on black.
  void show(Canvas& canvas) override;
  // Every keydown, held keys' repeats included, as its X keysym name (web_keys.h); a finger
  // as the key of the half of the page it lands on (touch_halves.h), once however long held;
  // the "New game" button as Space; a controller's presses as the keys they stand for.
  void on_key_press(std::function<void(const KeyEvent&)> handler) override;
  // Touch where the primary pointer is coarse when the page opens, or once a finger has
  // landed; a key press brings back keys (a tablet with a keyboard).
  PlayerInput player_input() const override { return input_; }
  // One TimerQueue, woken by one browser timer set for its soonest deadline, rounded up to
  // whole milliseconds; a timer late (a hidden tab throttled) simply slows the game.
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override;

  // Runs in each player's action (a key press, before the game sees it; the end of a tap; a
  // click), in which the browser allows what it allows only then (sound, here).
  void on_player_action(std::function<void()> hook) { on_action_ = std::move(hook); }
  // Keeps the "New game" button, where it lies in the scene, left of `scene_x` (scene px):
  // the game's, where play begins.
  void keep_button_left_of(double scene_x);
  // Shows the first frame; from then on the page's events drive the game. Returns at once.
  void run();
  // The world of the screen's present shape, shown from now on; true when it is another one
  // than the world so far (a game made for it is to follow).
  bool renew_world();

  // From the page. The page keeps the keyboard: the keys that would scroll or move focus do
  // nothing else; keys with Ctrl, Alt or Meta, the function keys but F11, Escape, and Tab out
  // of full-screen keep their browser meaning too.
  void key(const BrowserKey& key, bool repeat);
  // A finger put down at `x` across the page (0 to 1); lifted (`lifted`, the end of a tap) or
  // taken away by the browser; every finger's end lost (the page lost its focus).
  void finger_down(int finger, double x);
  void finger_up(int finger, bool lifted);
  void fingers_lost();
  // A player's action that is no key of the game's: the click that gave the page the
  // keyboard (sound only), or the "New game" button (Space, as a key press is; pressed by a
  // finger, it is touch as any other finger is).
  void action();
  void new_game(bool by_finger);
  // Fires every timer due by the deadline the browser's timer was set for (the page's clock,
  // coarsened, may read a little less); a tick the browser held back after a finger landed
  // runs at the next frame's start instead (web_timer.js).
  void timer();
  void layout(double sx, double sy, bool fullscreen);
  void shown();
  // While a controller is plugged in, the buttons are polled at the start of each timer
  // pass, and at least every 16 ms where no tick runs (the title). Browsers count no
  // controller's button as a player's action: sound and full-screen wait for a key.
  void pad(int index, bool plugged);

 private:
  WebWindow() = default;
  // After each event: the damage repainted, the browser's timer set for the soonest timer.
  void settle();
  void rearm();
  // The controllers' presses since the last poll, handed to the game as keys.
  void poll_pads();
  // What a player's action allows: sound, and (`fullscreen`) the full-screen the game asked for.
  void allow(bool fullscreen);
  void ask_fullscreen();
  void press(const std::string& keysym);
  // Touch is used: the players' input; the first time, the button shows, and upright the
  // bar says that sideways is bigger.
  void touched();

  int width_ = 0, height_ = 0;
  double sx_ = 1, sy_ = 1;
  Canvas* canvas_ = nullptr;
  std::unique_ptr<WebRenderer> renderer_;
  std::function<void(const KeyEvent&)> on_key_;
  std::function<void()> on_action_;
  TimerQueue timers_;
  WebPads pads_;
  TouchHalves fingers_;
  std::optional<TimerQueue::TimePoint> armed_;  // the deadline the browser's timer is set for
  bool fullscreen_wanted_ = false;              // wished for, not yet asked of the browser
  bool in_action_ = false;                      // a player's action is being handled
  bool first_frame_ = true;
  PlayerInput input_ = PlayerInput::keys;
  bool touch_seen_ = false;
};

}  // namespace quillop
