#include "support/virtual_platform.h"

#include <algorithm>

namespace quillop::testing {

TimerId VirtualWindow::after(int ms, std::function<void()> fire) {
  const TimerId id = next_id_++;
  timers_.emplace(id, Timer{now_ + ms, ms, std::move(fire)});
  return id;
}

void VirtualWindow::press(const std::string& keysym) {
  if (handler_) handler_(KeyEvent{keysym});
}

void VirtualWindow::advance(double ms) {
  const double until = now_ + ms;
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
      return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
    });
    if (next == timers_.end() || next->second.due > until) break;
    now_ = next->second.due;
    auto fire = std::move(next->second.fire);
    timers_.erase(next);
    fire();
  }
  now_ = until;
}

std::size_t VirtualWindow::pending_timers_of(int ms) const {
  return std::count_if(timers_.begin(), timers_.end(),
                       [ms](const auto& t) { return t.second.delay == ms; });
}

bool RecordingTones::play_tone(int hertz, int milliseconds) {
  std::lock_guard lock(mutex_);
  if (fail_from_ >= 0 && calls_++ >= fail_from_) return false;
  played_.emplace_back(hertz, milliseconds);
  return true;
}

std::vector<std::pair<int, int>> RecordingTones::played() const {
  std::lock_guard lock(mutex_);
  return played_;
}

void RecordingTones::fail_from(int call_index) {
  std::lock_guard lock(mutex_);
  fail_from_ = call_index;
  calls_ = 0;
}

void HeldThreads::run_all() {
  auto work = std::exchange(held_, {});
  started_ += work.size();
  for (auto& w : work) w();
}

int ScriptedRandom::uniform_int(int lo, int hi) {
  ranges_asked.emplace_back(lo, hi);
  if (queued_.empty()) return lo + (hi - lo) / 2;
  const int v = queued_.front();
  queued_.pop_front();
  return v;
}

Rig::Rig(int width, int height, ThreadLauncher* launcher)
    : window(width, height),
      game(std::make_unique<Hovra2Player>(
          window, Devices{tones, launcher ? *launcher : threads, random})) {}

void Rig::start() {
  window.press("a");
  window.press("w");
}

void Rig::ticks(int n) {
  for (int i = 0; i < n; ++i) window.advance(Hovra2Player::TICK_MS);
}

void Rig::hover_ticks(int n) {
  for (int i = 0; i < n; ++i) {
    // The tick adds gravity before it moves the bird, so this leaves the bird in place.
    game->bird1_vel = game->bird2_vel = -game->gravity;
    window.advance(Hovra2Player::TICK_MS);
  }
}

}  // namespace quillop::testing
