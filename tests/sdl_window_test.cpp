#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/environment.h"

namespace quillop {
namespace {

using Clock = std::chrono::steady_clock;

// A key press as SDL's queue holds it.
void push_key(SDL_Keycode key) {
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = key;
  SDL_PushEvent(&press);
}

// A window's place and size as SDL has them.
struct Place {
  int x, y, width, height;
  bool operator==(const Place& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << p.width << "x" << p.height << " at " << p.x << "," << p.y;
}

Place place_of(SdlWindow& window) {
  Place p{};
  SDL_GetWindowPosition(window.sdl_window(), &p.x, &p.y);
  SDL_GetWindowSize(window.sdl_window(), &p.width, &p.height);
  return p;
}

// SDL's dummy video driver: a window and an event loop with no display behind them.
class SdlWindowOnDummy : public testing::Test {
 protected:
  SdlWindowOnDummy() {
    testing_env::set("SDL_VIDEODRIVER", "dummy");
    std::string problem;
    window = SdlWindow::open(&problem);
    EXPECT_NE(window, nullptr) << problem;
  }

  testing_env::Saved driver{"SDL_VIDEODRIVER"};
  std::unique_ptr<SdlWindow> window;
};

// Timers armed out of order fire soonest first, never early; a cancelled one never fires,
// nor one still waiting when the window closes. Each deadline is known only between the
// clock's readings either side of arming it, which a busy machine may set far apart: the
// order is checked for every two timers whose deadlines those readings tell apart.
TEST_F(SdlWindowOnDummy, TimersFireSoonestFirstSameDelayInArmingOrderNeverEarly) {
  ASSERT_NE(window, nullptr);
  struct Due {
    Clock::time_point earliest, latest;
  };
  std::map<std::string, Due> due;
  std::vector<std::string> fired;
  std::vector<std::string> early;
  const std::size_t to_fire = 6;
  const auto arm = [&](int ms, std::string name, std::function<void()> then = {}) {
    const Clock::time_point earliest = Clock::now() + std::chrono::milliseconds(ms);
    const TimerId id = window->after(ms, [&, name, then] {
      if (Clock::now() < due[name].earliest) early.push_back(name);
      fired.push_back(name);
      if (then) then();
      if (fired.size() == to_fire) window->close();
    });
    due[name] = {earliest, Clock::now() + std::chrono::milliseconds(ms)};
    return id;
  };
  TimerId first = 0;
  arm(30, "30", [&] {
    // Armed in the pass that fired "30", so after every timer due by then, "0" among them.
    arm(0, "0 armed at 30", [&] {
      window->after_cancel(first);  // fired already: nothing happens
      window->after_cancel(12345);  // never armed: nothing happens
    });
  });
  arm(10, "10 a");
  const TimerId cancelled = arm(15, "15 cancelled");
  arm(20, "20");
  arm(10, "10 b");
  first = arm(0, "0");
  arm(3'600'000, "an hour away, still waiting at closing");
  window->after_cancel(cancelled);

  window->run();
  std::vector<std::string> names = fired;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0", "0 armed at 30", "10 a", "10 b", "20", "30"}));
  for (std::size_t i = 0; i < fired.size(); ++i)
    for (std::size_t j = i + 1; j < fired.size(); ++j)
      EXPECT_FALSE(due[fired[j]].latest < due[fired[i]].earliest)
          << fired[j] << " was due before " << fired[i] << ", which fired first";
  const auto at = [&](const char* name) { return std::find(fired.begin(), fired.end(), name); };
  EXPECT_LT(at("10 a"), at("10 b")) << "the same delay: in the order armed";
  EXPECT_TRUE(early.empty()) << early.front() << " fired early";
}

// A timer re-arming itself at 0 ms waits for the next pass each time, so that a timer due
// later still fires; the spinning one closes the window once it has.
TEST_F(SdlWindowOnDummy, TimerArmingItselfAtZeroLetsOthersRun) {
  ASSERT_NE(window, nullptr);
  int spins = 0;
  bool other_fired = false;
  std::function<void()> spin = [&] {
    ++spins;
    if (other_fired) return window->close();
    if (spins == 10'000'000) {
      ADD_FAILURE() << "the other timer never fired";
      return window->close();
    }
    window->after(0, spin);
  };
  window->after(0, spin);
  window->after(20, [&] { other_fired = true; });
  window->run();
  EXPECT_TRUE(other_fired);
  EXPECT_GT(spins, 1);
}

TEST_F(SdlWindowOnDummy, ScreenSizeStaysAsOpened) {
  ASSERT_NE(window, nullptr);
  const int width = window->screen_width(), height = window->screen_height();
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  window->set_fullscreen(false);
  window->set_fullscreen(true);
  EXPECT_EQ(window->screen_width(), width);
  EXPECT_EQ(window->screen_height(), height);
}

// Full-screen has one owner: the game asks for it as it starts, a player's --windowed wins
// over that first request only, Escape leaves it and F11 switches it either way.
TEST(SdlWindow, FullscreenFollowsTheStartWindowedEscapeAndF11) {
  const testing_env::Saved driver{"SDL_VIDEODRIVER"};
  testing_env::set("SDL_VIDEODRIVER", "dummy");
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "--windowed" : "full-screen start");
    std::string problem;
    auto window = SdlWindow::open(windowed, &problem);
    ASSERT_NE(window, nullptr) << problem;
    window->set_fullscreen(true);  // the game, as it starts
    EXPECT_EQ(window->fullscreen(), !windowed);
    std::vector<bool> seen;
    // F11 reaches the game once the window has switched.
    window->on_key_press([&](const KeyEvent& e) {
      if (e.keysym != "F11") return;
      seen.push_back(window->fullscreen());
      window->set_fullscreen(false);  // Escape
      seen.push_back(window->fullscreen());
      window->set_fullscreen(true);  // once the game runs, a request is a request
      seen.push_back(window->fullscreen());
      window->close();
    });
    window->after(0, [] { push_key(SDLK_F11); });
    window->run();
    EXPECT_EQ(seen, (std::vector<bool>{windowed, false, true}));
  }
}

// Out of full-screen the window is the player's. The first time it is 3/4 of the screen,
// centred; Escape in it changes nothing; leaving full-screen again, by Escape or by F11,
// gives back the size and place it had before full-screen.
TEST_F(SdlWindowOnDummy, OutOfFullscreenTheWindowStaysAsThePlayerLeftIt) {
  ASSERT_NE(window, nullptr);
  const int sw = window->screen_width(), sh = window->screen_height();
  const Place quarter{sw / 8, sh / 8, sw * 3 / 4, sh * 3 / 4};
  const Place players{40, 30, 700, 500};
  window->set_fullscreen(true);  // the game, as it starts
  struct Step {
    SDL_Keycode key;
    std::function<void()> then;
  };
  std::vector<Place> places;
  const auto seen = [&] { places.push_back(place_of(*window)); };
  const auto player_moves = [&] {
    seen();
    SDL_SetWindowSize(window->sdl_window(), players.width, players.height);
    SDL_SetWindowPosition(window->sdl_window(), players.x, players.y);
  };
  const std::vector<Step> steps{
      {SDLK_ESCAPE, player_moves},  // the first window, which the player then sizes and moves
      {SDLK_ESCAPE, seen},          // in the window: as it was
      {SDLK_F11, [&] { EXPECT_TRUE(window->fullscreen()); }},
      {SDLK_ESCAPE, seen},  // out of full-screen: the player's window again
      {SDLK_F11, [&] { EXPECT_TRUE(window->fullscreen()); }},
      {SDLK_F11, seen},  // and by F11
  };
  std::size_t next = 0;
  window->on_key_press([&](const KeyEvent& e) {
    if (e.keysym == "Escape") window->set_fullscreen(false);  // as the game does
    steps[next++].then();
    if (next == steps.size()) return window->close();
    push_key(steps[next].key);
  });
  window->after(0, [&] { push_key(steps[0].key); });
  window->run();
  EXPECT_EQ(places, (std::vector<Place>{quarter, players, players, players}));
  EXPECT_FALSE(window->fullscreen());
}

// A touch screen plays as the page's does: SDL's finger events, as a touch screen's driver
// posts them, are the key of the window's half each finger lands on, once a finger however
// long it is held; two fingers at once are two presses.
TEST_F(SdlWindowOnDummy, FingersAreTheKeysOfTheHalvesTheyLandOn) {
  ASSERT_NE(window, nullptr);
  std::vector<std::string> keys;
  window->on_key_press([&](const KeyEvent& e) {
    if (e.keysym == "a") return window->close();
    keys.push_back(e.keysym);
  });
  const auto finger = [](Uint32 type, SDL_FingerID id, float x) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = 0.5f;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
  };
  window->after(0, [&] {
    finger(SDL_FINGERDOWN, 1, 0.2f);  // two thumbs at the same moment
    finger(SDL_FINGERDOWN, 2, 0.8f);
    finger(SDL_FINGERMOTION, 1, 0.9f);  // sliding is no press, even across the middle
    finger(SDL_FINGERUP, 2, 0.8f);
    finger(SDL_FINGERDOWN, 2, 0.3f);  // lifted, a finger presses again
    finger(SDL_FINGERDOWN, 1, 0.2f);  // held, it does not
    push_key(SDLK_a);                 // handled after every finger before it
  });
  window->run();
  EXPECT_EQ(keys, (std::vector<std::string>{"w", "Up", "w"}));
}

TEST(SdlWindow, WithoutADisplaySaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows desktop is always there";
#endif
  const testing_env::Saved saved[] = {testing_env::Saved("SDL_VIDEODRIVER"),
                                      testing_env::Saved("WAYLAND_DISPLAY"),
                                      testing_env::Saved("DISPLAY")};
  testing_env::unset("SDL_VIDEODRIVER");
  testing_env::unset("WAYLAND_DISPLAY");
  testing_env::set("DISPLAY", ":31999");  // no X server there
  std::string problem;
  EXPECT_EQ(SdlWindow::open(&problem), nullptr);
  EXPECT_EQ(problem.rfind("cannot open a display: ", 0), 0u) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

}  // namespace
}  // namespace quillop
