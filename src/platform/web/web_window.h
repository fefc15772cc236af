// The game's window and event loop in a browser page.
//
// Binds: the page through its JavaScript libraries (web_page.h): web_page.js (the <canvas>,
// the document's full-screen mode, resize, device pixel ratio and visibility events),
// web_keys.js (keydown), web_fingers.js (Pointer Events, the "New game" button), web_pads.js
// (the Gamepad API) and web_timer.js (setTimeout). Draws through WebRenderer.
//
// Does:
//  - The canvas fills the page; its backing store follows the device pixel ratio, and
//    follows it again when the window moves to another screen. Out of full-screen the scene
//    is scaled whole into the page, aspect kept, centred on black.
//  - screen_width/height: the page's world (page_world.h), from the screen's size in CSS
//    pixels the way it is held: the screen itself on a desktop, a world of at least 1024x600
//    in the screen's sideways proportions on a smaller one, letterboxed while a phone is held
//    upright. Chosen when the page opens, and again by renew_world (a fresh game's, after the
//    screen has turned: main/fresh_world.h).
//  - Full-screen: browsers grant it only in answer to a player's action, so a full-screen
//    asked for before one waits for the next key press (the first, that leaves the title) or
//    the end of the next tap. It is asked for once: a browser that refuses it (a frame not
//    allowed it) is not asked again on every key. F11 switches it on and off (once a press
//    however long it is held) where the browser lets the page see the key; Escape leaves it,
//    through the browser's own handling, and the game's rule for Escape runs too where the
//    page sees the key.
//  - Fingers (and pens): each one put down is the key of the half of the page it lands on
//    (touch_halves.h), once however long it is held; the end of a tap is the player's
//    action that allows sound and full-screen. The page's "New game" button is Space.
//  - player_input: touch where the primary pointer is coarse when the page opens, or once a
//    finger has landed; a key press brings back keys (a tablet with a keyboard). Once touch
//    is used the button shows, and upright the bar says that sideways is bigger.
//  - Keys: every keydown, held keys' repeats included, as its X keysym name (web_keys.h).
//    The page keeps the keyboard: Space, the arrows and the other keys that would scroll or
//    move focus do nothing else; keys with Ctrl, Alt or Meta, the function keys but F11,
//    Escape, and Tab out of full-screen keep their browser meaning too.
//  - A tick after a finger: the browser holds timers back once a finger lands, and a tick
//    held back past its time runs at the next frame's start instead (web_timer.js), drawn
//    into that frame.
//  - Timers: the one TimerQueue, woken by one browser timer set for its soonest deadline.
//    setTimeout takes whole milliseconds and never fires sooner than asked, so it is asked
//    for the time left rounded up; when it fires, every timer due by the deadline it was set
//    for fires (the page's clock, coarsened by the browser, may read a little less). A timer
//    that fires late, as in a hidden tab the browser throttles, simply slows the game.
//  - Game controllers (web_pads.h): while one is plugged in, their buttons are polled once
//    a tick, at the start of each timer pass, and at least every 16 ms where no tick runs
//    (the title); their presses reach the game as the keys they stand for. Browsers count
//    no controller's button as a player's action: sound and full-screen wait for a key.
//  - After every key and every timer pass, what the canvas has damaged is repainted.
//
// Supported: one window per page; a tab hidden and shown again (repainted whole), a canvas
// whose pixels the browser dropped (repainted whole); any number of fingers at once; game
// controllers of the standard mapping. Not supported: a window title (the page's is
// "QUILLOP"), the mouse as a player's key (a click only gives the page the keyboard and the
// sound).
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

  void set_fullscreen(bool on) override;
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  void show(Canvas& canvas) override;
  void on_key_press(std::function<void(const KeyEvent&)> handler) override;
  PlayerInput player_input() const override { return input_; }
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override;

  // Runs in each player's action (a key press, before the game sees it; the end of a tap; a
  // click), in which the browser allows what it allows only then (sound, here).
  void on_player_action(std::function<void()> hook) { on_action_ = std::move(hook); }
  // Shows the first frame; from then on the page's events drive the game. Returns at once.
  void run();
  // The world of the screen's present shape, shown from now on; true when it is another one
  // than the world so far (a game made for it is to follow).
  bool renew_world();

  // From the page.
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
  void timer();
  void layout(double sx, double sy, bool fullscreen);
  void shown();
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
  // Touch is used: the players' input, and the page's first time shows what touch needs.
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
