// The game made anew in a new world at a fresh game's press, its old timers cancelled. See
// fresh_world.h.
#include "main/fresh_world.h"

#include <utility>

namespace quillop {

FreshWorld::FreshWorld(Window& window, Devices devices, std::function<bool()> renew_world)
    : window_(window), devices_(devices), renew_world_(std::move(renew_world)) {
  // Routes the window's keys through press(), and the game is made on this object as its window,
  // so its key handler lands in on_key_ and its timers pass through after().
  window_.on_key_press([this](const KeyEvent& event) { press(event); });
  game_.emplace(static_cast<Window&>(*this), devices_);
}

FreshWorld::~FreshWorld() {
  cancel_timers();
  window_.on_key_press({});
}

void FreshWorld::set_fullscreen(bool on) {
  if (!renewing_) window_.set_fullscreen(on);
}

void FreshWorld::on_key_press(std::function<void(const KeyEvent&)> handler) {
  on_key_ = std::move(handler);
}

TimerId FreshWorld::after(int ms, std::function<void()> fire) {
  auto slot = std::make_shared<TimerId>(0);
  // A timer's id is known only once window_.after returns, so the shared slot lets the firing
  // timer erase its own entry from armed_.
  const TimerId id = window_.after(ms, [this, slot, fire = std::move(fire)] {
    armed_.erase(*slot);
    fire();
  });
  *slot = id;
  armed_.emplace(id, slot);
  return id;
}

void FreshWorld::after_cancel(TimerId id) {
  armed_.erase(id);
  window_.after_cancel(id);
}

void FreshWorld::cancel_timers() {
  for (const auto& [id, slot] : armed_) window_.after_cancel(id);
  armed_.clear();
}

void FreshWorld::stand_aside() {
  cancel_timers();
  game_->loop_id.reset();
}

void FreshWorld::come_back() {
  // Takes the window's keys back for this game.
  window_.on_key_press([this](const KeyEvent& event) { press(event); });
  window_.show(game_->canvas);
  game_->intro = false;
  game_->canvas.clear();
  game_->reset_game();
}

void FreshWorld::press(const KeyEvent& event) {
  const bool fresh = game_->intro || event.keysym == "space";
  // Only a title press or Space asks renew_world; the old timers are cancelled first so none fires
  // into the destroyed game.
  if (fresh && renew_world_ && renew_world_()) {
    cancel_timers();
    game_.reset();
    // Keeps the new game's full-screen request from reaching the window.
    renewing_ = true;
    game_.emplace(static_cast<Window&>(*this), devices_);
    renewing_ = false;
  }
  // After a renewal, on_key_ holds the new game's handler, so the new game gets this press.
  if (on_key_) on_key_(event);
}

}  // namespace quillop
