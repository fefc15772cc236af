// Game controllers on the real window and its event loop, headless: SDL's virtual joysticks,
// laid out as game controllers, plugged in, pressed and pulled out while the loop runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_window.h"
#include "support/environment.h"

namespace quillop {
namespace {

// A controller that is not there. Its buttons are numbered as SDL's game controller buttons.
class VirtualPad {
 public:
  VirtualPad() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void set(SDL_GameControllerButton button, bool down) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    set_[button] = down;
  }

  // Whether SDL has taken up every button as last set: it has then queued their events.
  bool taken_up() const {
    for (const auto& [button, down] : set_) {
      if (joystick_ && (SDL_JoystickGetButton(joystick_, button) != 0) != down) return false;
    }
    return true;
  }

  void unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    set_.clear();
    // Device numbers shift as others come and go; the instance id stays.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  std::map<SDL_GameControllerButton, bool> set_;
};

class ControllersOnDummy : public testing::Test {
 protected:
  ControllersOnDummy() {
    testing_env::set("SDL_VIDEODRIVER", "dummy");
    // The dummy window never has the focus that controller events otherwise wait for.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    std::string problem;
    window = SdlWindow::open(&problem);
    EXPECT_NE(window, nullptr) << problem;
    if (window) window->on_key_press([this](const KeyEvent& e) { keys.push_back(e.keysym); });
  }
  ~ControllersOnDummy() override {
    pads.clear();
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  VirtualPad& plug() { return *pads.emplace_back(std::make_unique<VirtualPad>()); }

  // Runs the event loop through `steps`, then closes the window. Each step may plug pads in,
  // pull them out and press buttons; those it pressed are let go before the next one. The
  // next waits until the loop has seen all that: SDL has taken up every button as set (it
  // does so as the loop asks it for events), and the loop has handled every event queued.
  void run(std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    bool letting_go = false;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> step = [&] {
      const bool seen =
          std::all_of(pads.begin(), pads.end(), [](auto& p) { return p->taken_up(); }) &&
          !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      if (!seen) {
        if (std::chrono::steady_clock::now() > bound) {
          ADD_FAILURE() << "the loop never saw step " << next;
          return window->close();
        }
        return void(window->after(5, step));  // long enough for the loop to ask SDL for events
      }
      if (!letting_go && !held.empty()) {
        for (auto& [pad, button] : held) pad->set(button, false);
        held.clear();
        letting_go = true;
      } else {
        letting_go = false;
        if (next == steps.size()) return window->close();
        steps[next++]();
      }
      window->after(5, step);
    };
    window->after(0, step);
    window->run();
  }

  void press(VirtualPad& pad, SDL_GameControllerButton button) {
    pad.set(button, true);
    held.emplace_back(&pad, button);
  }

  testing_env::Saved driver{"SDL_VIDEODRIVER"};
  std::unique_ptr<SdlWindow> window;
  std::vector<std::unique_ptr<VirtualPad>> pads;
  std::vector<std::pair<VirtualPad*, SDL_GameControllerButton>> held;
  std::vector<std::string> keys;
};

// Two controllers plugged in before the game starts: the first is player 1's W, the second
// player 2's Up, Start on either is Space and Back is Escape; other buttons are nothing.
TEST_F(ControllersOnDummy, ButtonsAreTheKeysOfTheirPlayers) {
  ASSERT_NE(window, nullptr);
  VirtualPad& one = plug();
  VirtualPad& two = plug();
  run({
      [&] { press(one, SDL_CONTROLLER_BUTTON_A); },
      [&] { press(two, SDL_CONTROLLER_BUTTON_B); },
      [&] { press(one, SDL_CONTROLLER_BUTTON_X); },
      [&] { press(two, SDL_CONTROLLER_BUTTON_Y); },
      [&] { press(two, SDL_CONTROLLER_BUTTON_START); },
      [&] { press(one, SDL_CONTROLLER_BUTTON_BACK); },
      [&] {
        press(one, SDL_CONTROLLER_BUTTON_DPAD_UP);
        press(two, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        press(one, SDL_CONTROLLER_BUTTON_GUIDE);
      },
      // Both at once: one key each.
      [&] {
        press(one, SDL_CONTROLLER_BUTTON_Y);
        press(two, SDL_CONTROLLER_BUTTON_A);
      },
  });
  ASSERT_GE(keys.size(), 6u);
  const std::vector<std::string> first_six(keys.begin(), keys.begin() + 6);
  EXPECT_EQ(first_six, (std::vector<std::string>{"w", "Up", "w", "Up", "space", "Escape"}));
  std::vector<std::string> last(keys.begin() + 6, keys.end());
  std::sort(last.begin(), last.end());
  EXPECT_EQ(last, (std::vector<std::string>{"Up", "w"})) << "the shoulder, d-pad and guide "
                                                            "buttons are no keys";
}

// Controllers come and go while the game runs: each keeps its bird until it is pulled out,
// one without a bird waits for one to come free, and a newcomer takes the bird left free.
TEST_F(ControllersOnDummy, PluggedInAndOutWhileTheGameRuns) {
  ASSERT_NE(window, nullptr);
  VirtualPad* first = nullptr;
  VirtualPad* second = nullptr;
  VirtualPad* third = nullptr;
  VirtualPad* fourth = nullptr;
  run({
      [&] { first = &plug(); }, [&] { press(*first, SDL_CONTROLLER_BUTTON_A); },  // w
      [&] { second = &plug(); }, [&] { third = &plug(); },
      [&] {
        press(*third, SDL_CONTROLLER_BUTTON_A);  // waits without a bird: nothing
        press(*third, SDL_CONTROLLER_BUTTON_START);
      },
      [&] { first->unplug(); },
      [&] { press(*second, SDL_CONTROLLER_BUTTON_A); },  // Up: the second keeps bird 2
      [&] { press(*third, SDL_CONTROLLER_BUTTON_A); },   // w: the third took bird 1
      [&] { second->unplug(); }, [&] { fourth = &plug(); },
      [&] { press(*fourth, SDL_CONTROLLER_BUTTON_B); },  // Up: bird 2 was free
      [&] { press(*third, SDL_CONTROLLER_BUTTON_X); },   // w
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"w", "Up", "w", "Up", "w"}));
}

// Back is Escape: out of full-screen the first time, and nothing in the window the player
// has sized and placed since.
TEST_F(ControllersOnDummy, BackInAWindowLeavesItAsThePlayerLeftIt) {
  ASSERT_NE(window, nullptr);
  window->set_fullscreen(true);  // the game, as it starts
  window->on_key_press([this](const KeyEvent& e) {
    keys.push_back(e.keysym);
    if (e.keysym == "Escape") window->set_fullscreen(false);  // as the game does
  });
  SDL_Window* sdl = window->sdl_window();
  int x = 0, y = 0, width = 0, height = 0;
  VirtualPad& pad = plug();
  run({
      [&] { press(pad, SDL_CONTROLLER_BUTTON_BACK); },
      [&] {
        SDL_GetWindowSize(sdl, &width, &height);
        EXPECT_EQ(width, window->screen_width() * 3 / 4) << "out of full-screen";
        SDL_SetWindowSize(sdl, 700, 500);  // the player's window
        SDL_SetWindowPosition(sdl, 40, 30);
      },
      [&] { press(pad, SDL_CONTROLLER_BUTTON_BACK); },
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "Escape"}));
  EXPECT_FALSE(window->fullscreen());
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &width, &height);
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{40, 30, 700, 500}));
}

}  // namespace
}  // namespace quillop
