// The page's window and event loop: the one timer queue woken by one browser timer, key
// presses with the full-screen they may grant, and a repaint after every event. See
// web_window.h.
#include "platform/web/web_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/keys/fullscreen_key.h"
#include "platform/web/web_page.h"

namespace quillop {

namespace {

using Clock = TimerQueue::Clock;

// The page's one window, for the page's calls back.
WebWindow* the_window = nullptr;

// How often the controllers are polled where no tick runs: a tick's delay.
constexpr auto kPadPoll = std::chrono::milliseconds(16);

}  // namespace

WebWindow* WebWindow::open() {
  if (the_window) return the_window;
  auto* window = new WebWindow();  // lives as long as the page
  the_window = window;
  if (!quillop_page_open(&window->width_, &window->height_)) {
    the_window = nullptr;
    delete window;
    return nullptr;
  }
  quillop_page_watch_pads();
  return window;
}

void WebWindow::set_fullscreen(bool on) {
  fullscreen_wanted_ = on;
  // Outside a player's action the browser would refuse: the wish waits for the next key.
  if (!on || in_action_) quillop_page_set_fullscreen(on ? 1 : 0);
}

void WebWindow::show(Canvas& canvas) {
  canvas_ = &canvas;
  renderer_ = std::make_unique<WebRenderer>(canvas);
  renderer_->set_scale(sx_, sy_);
}

void WebWindow::on_key_press(std::function<void(const KeyEvent&)> handler) {
  on_key_ = std::move(handler);
}

TimerId WebWindow::after(int ms, std::function<void()> fire) {
  const TimerId id =
      timers_.add(Clock::now() + std::chrono::milliseconds(std::max(ms, 0)), std::move(fire));
  rearm();
  return id;
}

void WebWindow::after_cancel(TimerId id) {
  timers_.cancel(id);
  rearm();
}

void WebWindow::run() {
  settle();
}

void WebWindow::key(const BrowserKey& browser_key, bool repeat) {
  timers_.begin_pass(Clock::now());
  in_action_ = true;
  if (on_action_) on_action_();
  const std::string keysym = browser_keysym_name(browser_key);
  if (fullscreen_wanted_) quillop_page_set_fullscreen(1);
  if (switches_fullscreen(keysym, repeat)) set_fullscreen(!quillop_page_fullscreen());
  if (on_key_) on_key_(KeyEvent{keysym});
  in_action_ = false;
  settle();
}

void WebWindow::timer() {
  const std::optional<TimerQueue::TimePoint> due = armed_;
  armed_.reset();
  // The browser's timer never fires before the delay it was given has passed, while the
  // page's clock is coarsened and may still read a little short of the deadline.
  const TimerQueue::TimePoint now = std::max(Clock::now(), due.value_or(Clock::now()));
  timers_.begin_pass(now);
  poll_pads();
  timers_.fire_due(now);
  settle();
}

void WebWindow::layout(double sx, double sy, bool fullscreen) {
  sx_ = sx;
  sy_ = sy;
  if (fullscreen) fullscreen_wanted_ = false;
  if (renderer_) renderer_->set_scale(sx, sy);
  settle();
}

void WebWindow::shown() {
  if (canvas_) canvas_->damage_all();
  settle();
}

void WebWindow::pad(int index, bool plugged) {
  if (plugged) {
    pads_.plugged(index);
  } else {
    pads_.unplugged(index);
  }
  rearm();
}

void WebWindow::poll_pads() {
  if (!pads_.any()) return;
  std::vector<std::int32_t> pressed(static_cast<std::size_t>(pads_.slots()), -1);
  quillop_page_read_pads(pressed.data(), static_cast<int>(pressed.size()));
  for (std::size_t index = 0; index < pressed.size(); ++index) {
    for (const char* key : pads_.poll(static_cast<int>(index), pressed[index])) {
      if (on_key_) on_key_(KeyEvent{key});
    }
  }
}

void WebWindow::settle() {
  if (renderer_ && renderer_->repaint() > 0 && first_frame_) {
    first_frame_ = false;
    quillop_page_mark_first_frame();
  }
  rearm();
}

void WebWindow::rearm() {
  std::optional<TimerQueue::TimePoint> next = timers_.next_deadline();
  // With a controller plugged in and no tick due sooner, the page wakes to poll it. A tick
  // armed at the end of a pass is always due sooner: polls ride on the ticks.
  if (pads_.any()) {
    const TimerQueue::TimePoint poll = Clock::now() + kPadPoll;
    if (!next || *next > poll) next = poll;
  }
  if (next == armed_) return;
  armed_ = next;
  if (!next) {
    quillop_page_clear_timer();
    return;
  }
  // Whole milliseconds, rounded up: never sooner than the deadline.
  const double left_ms = std::chrono::duration<double, std::milli>(*next - Clock::now()).count();
  quillop_page_set_timer(static_cast<int>(std::ceil(std::max(left_ms, 0.0))));
}

}  // namespace quillop

// The page's calls back into the window.
extern "C" {

void quillop_web_key(const char* key, const char* code, int location, int repeat) {
  if (quillop::the_window) quillop::the_window->key({key, code, location}, repeat != 0);
}

void quillop_web_timer(void) {
  if (quillop::the_window) quillop::the_window->timer();
}

void quillop_web_layout(double sx, double sy, int fullscreen) {
  if (quillop::the_window) quillop::the_window->layout(sx, sy, fullscreen != 0);
}

void quillop_web_shown(void) {
  if (quillop::the_window) quillop::the_window->shown();
}

void quillop_web_pad(int index, int plugged) {
  if (quillop::the_window) quillop::the_window->pad(index, plugged != 0);
}
}
