// Game controllers as keys: SDL's controllers opened and closed as they come and go, their
// buttons turned into ControllerSeats' buttons. See sdl_controllers.h.
#include "platform/sdl/sdl_controllers.h"

#include <SDL.h>

#include <algorithm>

namespace quillop {
namespace {

PadButton pad_button(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    default: return PadButton::other;
  }
}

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
    case SDL_CONTROLLERBUTTONDOWN:
      return seats_.key_for(event.cbutton.which, pad_button(event.cbutton.button));
    default: return nullptr;
  }
}

void SdlControllers::add(int device_index) {
  // Controllers plugged in before start() may be announced twice; one pad each.
  if (seats_.known(SDL_JoystickGetDeviceInstanceID(device_index))) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;  // gone again already, or not one SDL can read
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  pads_.push_back(Pad{controller, id});
  light(id, seats_.plug(id));
}

void SdlControllers::remove(std::int32_t id) {
  const auto gone =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (gone == pads_.end()) return;
  SDL_GameControllerClose(gone->controller);
  pads_.erase(gone);
  if (const auto handover = seats_.unplug(id)) {
    light(static_cast<std::int32_t>(handover->id), handover->player);
  }
}

// Controllers with player lights show which bird is theirs.
void SdlControllers::light(std::int32_t id, int player) {
  if (player < 0) return;
  const auto pad =
      std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  if (pad != pads_.end()) SDL_GameControllerSetPlayerIndex(pad->controller, player);
}

}  // namespace quillop
