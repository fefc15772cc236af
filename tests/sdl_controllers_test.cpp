// Game controllers on the real window and its event loop, headless: SDL's virtual joysticks,
// laid out as game controllers, plugged in, pressed and pulled out while the loop runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

  void unplug() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Device numbers shift as others come and go; the instance id stays.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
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

  // Runs the event loop through `steps`, one every 25 ms so that the loop sees each one
  // before the next, then closes the window. Each step may press buttons; those it pressed
  // are let go at the start of the next one.
  void run(std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    std::function<void()> step = [&] {
      for (auto& [pad, button] : held) pad->set(button, false);
      held.clear();
      if (next == steps.size()) return window->close();
      steps[next++]();
      window->after(25, step);
    };
    window->after(25, step);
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

}  // namespace
}  // namespace quillop
