// The page's window and event loop: the one timer queue woken by one browser timer, key
// presses with the full-screen they may grant, and a repaint after every event. See
// web_window.h.
#include "platform/web/web_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/keys/fullscreen_key.h"
#include "platform/web/page_world.h"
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
  int screen_width = 0, screen_height = 0;
  // The canvas's context first: a page that cannot draw follows no resize nor focus.
  if (!WebRenderer::can_draw() || !quillop_page_open(&screen_width, &screen_height)) {
    quillop_page_say("This browser cannot draw the game (no 2D canvas).");
    return nullptr;
  }
  auto* window = new WebWindow();  // lives as long as the page
  the_window = window;
  quillop_keys_listen();
  quillop_fingers_listen();
  const WorldSize world = page_world(screen_width, screen_height);
  window->width_ = world.width;
  window->height_ = world.height;
  quillop_page_show_world(world.width, world.height);
  quillop_pads_watch();
  // A phone or a tablet is played by touch from the start; any other screen once touched.
  if (quillop_fingers_coarse()) window->touched();
  return window;
}

bool WebWindow::renew_world() {
  int screen_width = 0, screen_height = 0;
  quillop_page_screen(&screen_width, &screen_height);
  const WorldSize world = page_world(screen_width, screen_height);
  if (world == WorldSize{width_, height_}) return false;
  width_ = world.width;
  height_ = world.height;
  quillop_page_show_world(world.width, world.height);
  return true;
}

void WebWindow::set_fullscreen(bool on) {
  fullscreen_wanted_ = on;
  // Outside a player's action the browser would refuse: the wish waits for the next one.
  if (!on || in_action_) ask_fullscreen();
}

void WebWindow::ask_fullscreen() {
  // Once asked (in a player's action), never again unasked: a browser that refused would
  // refuse every key after it too.
  if (quillop_page_set_fullscreen(fullscreen_wanted_ ? 1 : 0)) fullscreen_wanted_ = false;
}

void WebWindow::allow(bool fullscreen) {
  if (on_action_) on_action_();
  if (fullscreen && fullscreen_wanted_) ask_fullscreen();
}

void WebWindow::press(const std::string& keysym) {
  // Each press handed to the game begins a pass of the page's loop.
  timers_.begin_pass(Clock::now());
  if (on_key_) on_key_(KeyEvent{keysym});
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

void WebWindow::keep_button_left_of(double scene_x) {
  quillop_button_left_of(scene_x);
}

void WebWindow::key(const BrowserKey& browser_key, bool repeat) {
  quillop_page_follow_ratio();
  input_ = PlayerInput::keys;  // a keyboard's press: a tablet with one is played by keys
  in_action_ = true;
  allow(true);
  const std::string keysym = browser_keysym_name(browser_key);
  if (switches_fullscreen(keysym, repeat)) set_fullscreen(!quillop_page_fullscreen());
  press(keysym);
  in_action_ = false;
  settle();
}

void WebWindow::finger_down(int finger, double x) {
  quillop_timer_watch_frames();
  touched();
  // Pressed at once, for the least delay; the browser counts the tap as the player's action
  // only when it ends.
  if (const char* keysym = fingers_.down({0, finger}, x)) press(keysym);
  settle();
}

void WebWindow::finger_up(int finger, bool lifted) {
  fingers_.up({0, finger});
  if (lifted) {
    in_action_ = true;
    allow(true);
    in_action_ = false;
  }
  settle();
}

void WebWindow::touched() {
  input_ = PlayerInput::touch;
  if (touch_seen_) return;
  touch_seen_ = true;
  quillop_button_show();
  quillop_page_touched();
}

void WebWindow::fingers_lost() {
  fingers_.lift_all();
}

void WebWindow::action() {
  in_action_ = true;
  allow(false);
  in_action_ = false;
  settle();
}

void WebWindow::new_game(bool by_finger) {
  if (by_finger) touched();
  in_action_ = true;
  allow(true);
  press("space");
  in_action_ = false;
  settle();
}

void WebWindow::timer() {
  quillop_page_follow_ratio();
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
  quillop_pads_read(pressed.data(), static_cast<int>(pressed.size()));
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
    quillop_timer_clear();
    return;
  }
  // Whole milliseconds, rounded up: never sooner than the deadline.
  const double left_ms = std::chrono::duration<double, std::milli>(*next - Clock::now()).count();
  quillop_timer_set(static_cast<int>(std::ceil(std::max(left_ms, 0.0))));
}

}  // namespace quillop

// The page's calls back into the window.
extern "C" {

void quillop_web_key(const char* key, const char* code, int location, int repeat) {
  if (quillop::the_window) quillop::the_window->key({key, code, location}, repeat != 0);
}

void quillop_web_finger_down(int finger, double x) {
  if (quillop::the_window) quillop::the_window->finger_down(finger, x);
}

void quillop_web_finger_up(int finger, int lifted) {
  if (quillop::the_window) quillop::the_window->finger_up(finger, lifted != 0);
}

void quillop_web_fingers_lost(void) {
  if (quillop::the_window) quillop::the_window->fingers_lost();
}

void quillop_web_action(void) {
  if (quillop::the_window) quillop::the_window->action();
}

void quillop_web_new_game(int by_finger) {
  if (quillop::the_window) quillop::the_window->new_game(by_finger != 0);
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
