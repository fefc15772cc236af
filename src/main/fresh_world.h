// The page's one game, made anew in the world of the screen's present shape when a fresh game
// begins after the screen has changed shape (a tablet turned): the game reads its world once,
// so a new world is a new game.
//
// Binds: the game (shell/hovra2_player.h) and the window it plays in, to which it stands
// between as the game's window: everything is passed on, and the timers the game arms are
// kept track of, so that the game made anew leaves none of the old one's behind.
//
// Supported: a new world at a fresh game's press; a game in play keeps its world to its end.
// Not supported: a new world at any other moment (a turn mid-game, or while the title shows).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/api/devices.h"
#include "platform/api/window.h"
#include "shell/hovra2_player.h"

namespace quillop {

class FreshWorld final : private Window {
 public:
  // Makes the game in `window`; the window must outlive it. A press that begins a fresh game
  // (any key on the title, Space at any other time; the page's "New game" button and a
  // controller's Start are Space) first asks `renew_world`, which gives the window the world
  // of the screen's present shape and says whether it is another one than the game's. If so,
  // the old game ends, and a new one, made in the new world, gets the press as the old one
  // would have: it leaves the new title at once for a fresh game. The full-screen the game
  // asks for when it is made is not asked for again: the window stays as the player left it.
  FreshWorld(Window& window, Devices devices, std::function<bool()> renew_world);
  FreshWorld(const FreshWorld&) = delete;
  FreshWorld& operator=(const FreshWorld&) = delete;
  ~FreshWorld() override;

  Hovra2Player& game() { return *game_; }
  // A duel's game takes the page for a while: this one stands still, its timers cancelled,
  // and comes back with its canvas and keys, a fresh game waiting for a start.
  void stand_aside();
  void come_back();

 private:
  // The game's window: the real one, passed through.
  void set_fullscreen(bool on) override;
  int screen_width() const override { return window_.screen_width(); }
  int screen_height() const override { return window_.screen_height(); }
  void show(Canvas& canvas) override { window_.show(canvas); }
  void on_key_press(std::function<void(const KeyEvent&)> handler) override;
  PlayerInput player_input() const override { return window_.player_input(); }
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override;

  void press(const KeyEvent& event);
  void cancel_timers();

  Window& window_;
  Devices devices_;
  std::function<bool()> renew_world_;
  std::function<void(const KeyEvent&)> on_key_;
  // The game's timers not yet fired nor cancelled, each by its id in the window; the value
  // is the id's own slot, shared with the timer, which clears it as it fires.
  std::map<TimerId, std::shared_ptr<TimerId>> armed_;
  bool renewing_ = false;
  std::optional<Hovra2Player> game_;
};

}  // namespace quillop
