#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/api/devices.h"
#include "platform/api/window.h"
#include "platform/loop/timer_queue.h"
#include "shell/hovra2_player.h"

namespace quillop::testing {

// A window with a virtual clock: timers fire only when a test advances time.
class VirtualWindow final : public Window {
 public:
  VirtualWindow(int width, int height) : width_(width), height_(height) {}

  void set_fullscreen(bool on) override { fullscreen_ = on; }
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  void show(Canvas& canvas) override { canvas_ = &canvas; }
  void on_key_press(std::function<void(const KeyEvent&)> handler) override {
    handler_ = std::move(handler);
  }
  PlayerInput player_input() const override { return input_; }
  TimerId after(int ms, std::function<void()> fire) override;
  void after_cancel(TimerId id) override;

  // What the window says the players use from now on, as a page does at a first finger or
  // at a key pressed on a touch screen.
  void set_player_input(PlayerInput input) { input_ = input; }
  // Delivers a key press as the event loop would.
  void press(const std::string& keysym);
  // Moves the clock on, firing every timer that falls due, in deadline order, through the
  // same queue as the real loop: the clock stops at each deadline for one pass.
  void advance(double ms);
  double now() const { return now_; }
  std::size_t pending_timers() const { return timers_.size(); }
  // Pending timers armed with this delay.
  std::size_t pending_timers_of(int ms) const;
  bool fullscreen() const { return fullscreen_; }
  Canvas* shown() const { return canvas_; }

 private:
  int width_, height_;
  bool fullscreen_ = false;
  Canvas* canvas_ = nullptr;
  PlayerInput input_ = PlayerInput::keys;
  std::function<void(const KeyEvent&)> handler_;
  TimerQueue timers_;
  std::map<TimerId, int> delays_;  // of the pending timers
  double now_ = 0;
};

// Tones that take no time: each call is recorded; a chosen call can fail.
class RecordingTones final : public ToneGenerator {
 public:
  bool play_tone(int hertz, int milliseconds) override;
  std::vector<std::pair<int, int>> played() const;
  // The call with this index (0 = first) fails, and so does every later one.
  void fail_from(int call_index);

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, int>> played_;
  int calls_ = 0;
  int fail_from_ = -1;
};

// Holds the work it is given until a test runs it; counts what was started.
class HeldThreads final : public ThreadLauncher {
 public:
  void start_detached(std::function<void()> work) override;
  // Runs at each start, for tests that look at the game at that moment.
  std::function<void()> on_start;
  std::size_t started() const { return started_ + held_.size(); }
  // The passes that started the work still held, in order.
  std::vector<PassStamp> stamps() const;
  // Runs the work held, each carrying the stamp of the pass that started it.
  void run_all();

 private:
  struct Held {
    std::function<void()> work;
    PassStamp stamp;
  };
  std::vector<Held> held_;
  std::size_t started_ = 0;
};

// Hands out the numbers a test queued, then the middle of each asked range.
class ScriptedRandom final : public RandomSource {
 public:
  int uniform_int(int lo, int hi) override;
  void queue(int value) { queued_.push_back(value); }
  std::vector<std::pair<int, int>> ranges_asked;

 private:
  std::deque<int> queued_;
};

// The real controller on the virtual platform.
struct Rig {
  // The game's threads come from `launcher` when one is given, else from `threads` below.
  explicit Rig(int width = 1920, int height = 1080, ThreadLauncher* launcher = nullptr);

  VirtualWindow window;
  RecordingTones tones;
  HeldThreads threads;
  ScriptedRandom random;
  std::unique_ptr<Hovra2Player> game;

  // The controller made afresh on the same window and devices, as a page loaded anew: its
  // title drawn for the window's player input now. For a rig still at its title, whose
  // controller has no timer pending.
  void reopen();
  // Leaves the intro and starts a game with W.
  void start();
  // Runs n ticks of play, 16 ms apart.
  void ticks(int n);
  // Runs n ticks with both living birds held at their height (no fall, no jump).
  void hover_ticks(int n);
  Canvas& canvas() { return game->canvas; }

 private:
  ThreadLauncher& launcher_;
};

}  // namespace quillop::testing
