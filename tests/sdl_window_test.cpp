#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/environment.h"

namespace quillop {
namespace {

using Clock = std::chrono::steady_clock;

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

TEST_F(SdlWindowOnDummy, TimersFireSoonestFirstSameDelayInArmingOrderNeverEarly) {
  ASSERT_NE(window, nullptr);
  std::vector<std::string> fired;
  std::vector<std::string> early;
  const auto arm = [&](int ms, std::string name, std::function<void()> then = {}) {
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(ms);
    return window->after(ms, [&, due, name, then] {
      if (Clock::now() < due) early.push_back(name);
      fired.push_back(name);
      if (then) then();
    });
  };
  TimerId first = 0;
  arm(30, "30", [&] {
    window->after_cancel(first);  // fired already: nothing happens
    window->after_cancel(12345);  // never armed: nothing happens
    arm(0, "0 armed at 30", [&] { window->close(); });
  });
  arm(10, "10 a");
  const TimerId cancelled = arm(15, "15 cancelled");
  arm(20, "20");
  arm(10, "10 b");
  first = arm(0, "0");
  arm(1000, "1000, after closing");
  window->after_cancel(cancelled);

  window->run();
  EXPECT_EQ(fired, (std::vector<std::string>{"0", "10 a", "10 b", "20", "30", "0 armed at 30"}));
  EXPECT_TRUE(early.empty()) << early.front() << " fired early";
}

TEST_F(SdlWindowOnDummy, TimerArmingItselfAtZeroLetsOthersRun) {
  ASSERT_NE(window, nullptr);
  int spins = 0;
  std::function<void()> spin = [&] {
    ++spins;
    window->after(0, spin);
  };
  window->after(0, spin);
  window->after(20, [&] { window->close(); });
  window->run();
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
    const auto press_f11 = [&] {
      SDL_Event f11{};
      f11.type = SDL_KEYDOWN;
      f11.key.keysym.sym = SDLK_F11;
      SDL_PushEvent(&f11);
    };
    std::vector<bool> seen;
    window->after(0, press_f11);
    window->after(20, [&] {
      seen.push_back(window->fullscreen());
      window->set_fullscreen(false);  // Escape
      seen.push_back(window->fullscreen());
      window->set_fullscreen(true);  // once the game runs, a request is a request
      seen.push_back(window->fullscreen());
      window->close();
    });
    window->run();
    EXPECT_EQ(seen, (std::vector<bool>{windowed, false, true}));
  }
}

// A touch screen plays as the page's does: SDL's finger events, as a touch screen's driver
// posts them, are the key of the window's half each finger lands on, once a finger however
// long it is held; two fingers at once are two presses.
TEST_F(SdlWindowOnDummy, FingersAreTheKeysOfTheHalvesTheyLandOn) {
  ASSERT_NE(window, nullptr);
  std::vector<std::string> keys;
  window->on_key_press([&](const KeyEvent& e) { keys.push_back(e.keysym); });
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
  });
  window->after(20, [&] { window->close(); });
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
