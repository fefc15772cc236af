// Game controllers as keys: which controller flies which bird, and what its buttons mean.
// See sdl_controllers.h.
#include "platform/sdl/sdl_controllers.h"

#include <SDL.h>

#include <algorithm>

namespace quillop {
namespace {

constexpr int kPlayers = 2;
// What a face button is for each bird: the key its player flaps with.
constexpr const char* kFlapKeys[kPlayers] = {"w", "Up"};

}  // namespace

SdlControllers::~SdlControllers() {
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlControllers::start() {
  if (started_) return true;
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

const char* SdlControllers::key_for(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: add(event.cdevice.which); return nullptr;
    case SDL_CONTROLLERDEVICEREMOVED: remove(event.cdevice.which); return nullptr;
    case SDL_CONTROLLERBUTTONDOWN: break;
    default: return nullptr;
  }
  const Pad* pad = find(event.cbutton.which);
  if (!pad || pad->player < 0) return nullptr;
  switch (event.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y: return kFlapKeys[pad->player];
    case SDL_CONTROLLER_BUTTON_START: return "space";
    case SDL_CONTROLLER_BUTTON_BACK: return "Escape";
    default: return nullptr;
  }
}

void SdlControllers::add(int device_index) {
  // Controllers plugged in before start() may be announced twice; one pad each.
  if (find(SDL_JoystickGetDeviceInstanceID(device_index))) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;  // gone again already, or not one SDL can read
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  Pad& pad = pads_.emplace_back(Pad{controller, id, -1});
  for (int player = 0; player < kPlayers; ++player) {
    const bool taken = std::any_of(pads_.begin(), pads_.end(),
                                   [player](const Pad& p) { return p.player == player; });
    if (!taken) {
      assign(pad, player);
      break;
    }
  }
}

void SdlControllers::remove(std::int32_t id) {
  const auto gone =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (gone == pads_.end()) return;
  const int player = gone->player;
  SDL_GameControllerClose(gone->controller);
  pads_.erase(gone);
  if (player < 0) return;
  const auto waiting =
      std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.player < 0; });
  if (waiting != pads_.end()) assign(*waiting, player);
}

void SdlControllers::assign(Pad& pad, int player) {
  pad.player = player;
  // Controllers with player lights show which bird is theirs.
  SDL_GameControllerSetPlayerIndex(pad.controller, player);
}

const SdlControllers::Pad* SdlControllers::find(std::int32_t id) const {
  const auto found =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  return found == pads_.end() ? nullptr : &*found;
}

}  // namespace quillop
