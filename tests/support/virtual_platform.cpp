/*
 * Implements the virtual platform for tests: a window whose clock moves only when a test calls
 * advance, tones that are only recorded, threads held until run_all, and random numbers read from
 * a script. Timers go through the real TimerQueue, and each fires inside a pass opened at its own
 * deadline. VirtualWindow keeps a map from each pending timer to the delay it was armed with. Rig
 * builds the real controller on these parts, and reopen rebuilds it on the same window and
 * devices.
 */
#include "support/virtual_platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace quillop::testing {

namespace {

// Turns virtual milliseconds into a TimerQueue time point, rounded to whole nanoseconds: 16 ms
// becomes 16,000,000 ns. ms_of turns it back.
TimerQueue::TimePoint at(double ms) {
  return TimerQueue::TimePoint(std::chrono::nanoseconds(std::llround(ms * 1e6)));
}

double ms_of(TimerQueue::TimePoint t) {
  return double(t.time_since_epoch().count()) / 1e6;
}

}  // namespace

TimerId VirtualWindow::after(int ms, std::function<void()> fire) {
  // The timer only learns its id after add returns, so the id goes through a shared cell. The
  // firing timer uses it to erase its own delays_ entry. delays_ stores the delay as asked, even
  // when negative; the deadline clamps it to 0.
  auto self = std::make_shared<TimerId>(0);
  const TimerId id = timers_.add(at(now_ + std::max(ms, 0)), [this, self, fire = std::move(fire)] {
    delays_.erase(*self);
    fire();
  });
  *self = id;
  delays_.emplace(id, ms);
  return id;
}

void VirtualWindow::after_cancel(TimerId id) {
  timers_.cancel(id);
  delays_.erase(id);
}

void VirtualWindow::press(const std::string& keysym) {
  // Opens a pass at the current virtual time before the handler runs, so work the key starts
  // carries this moment.
  timers_.begin_pass(at(now_));
  if (handler_) handler_(KeyEvent{keysym});
}

void VirtualWindow::advance(double ms) {
  const double until = now_ + ms;
  // Stops at each deadline no later than `until`. A timer armed while firing, with a deadline
  // inside the window, fires in this same call. For example, at now 0 with a timer due at 16,
  // advance(16) fires it with now at 16.
  while (const auto next = timers_.next_deadline()) {
    if (ms_of(*next) > until) break;
    now_ = std::max(now_, ms_of(*next));
    timers_.begin_pass(at(now_));
    timers_.fire_due(at(now_));
  }
  // The clock ends at `until` even when no timer was due.
  now_ = until;
}

std::size_t VirtualWindow::pending_timers_of(int ms) const {
  return std::count_if(delays_.begin(), delays_.end(),
                       [ms](const auto& t) { return t.second == ms; });
}

bool RecordingTones::play_tone(int hertz, int milliseconds) {
  std::lock_guard lock(mutex_);
  // Calls are counted only after a failure point is set: after fail_from(2), calls 0 and 1 play,
  // and call 2 and every later one return false.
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

void HeldThreads::start_detached(std::function<void()> work) {
  if (on_start) on_start();
  held_.push_back({std::move(work), PassStamp::launching()});
}

std::vector<PassStamp> HeldThreads::stamps() const {
  std::vector<PassStamp> out;
  for (const Held& h : held_) out.push_back(h.stamp);
  return out;
}

void HeldThreads::run_all() {
  // The list is emptied first, so work started by the work being run is held for a later run_all.
  auto work = std::exchange(held_, {});
  started_ += work.size();
  const PassStamp own = PassStamp::current();
  // Each runs as on a thread of its own, carrying the pass that started it.
  for (auto& w : work) {
    PassStamp::carry(w.stamp);
    w.work();
    PassStamp::settle();
  }
  // Puts back the caller's own stamp once all held work has run.
  PassStamp::carry(own, false);
}

int ScriptedRandom::uniform_int(int lo, int hi) {
  ranges_asked.emplace_back(lo, hi);
  // With nothing queued, the answer is the middle of the range: (0, 10) gives 5, and (3, 4) gives
  // 3.
  if (queued_.empty()) return lo + (hi - lo) / 2;
  const int v = queued_.front();
  queued_.pop_front();
  return v;
}

Rig::Rig(int width, int height, ThreadLauncher* launcher)
    : window(width, height), launcher_(launcher ? *launcher : threads) {
  reopen();
}

void Rig::reopen() {
  // The old controller is destroyed before the new one is built on the same window.
  game.reset();
  game = std::make_unique<Hovra2Player>(window, Devices{tones, launcher_, random});
}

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
