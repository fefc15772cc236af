// SDL's event queue: see sdl_event_queue.h.
#include "platform/sdl/sdl_event_queue.h"

#include <SDL.h>

#include "platform/sdl/sdl_controllers.h"

namespace quillop {

bool SdlEventQueue::take() {
  return SDL_PollEvent(&event_) == 1;
}

bool SdlEventQueue::take_waiting() {
  // SDL notices a controller plugged in only when it is asked for events, and nothing else
  // wakes the title screen: it looks now and then while controllers are wanted.
  if (!controllers_.started()) return SDL_WaitEvent(&event_) == 1;
  return take_within(static_cast<int>(kControllerLook.count()));
}

bool SdlEventQueue::take_within(int ms) {
  return SDL_WaitEventTimeout(&event_, ms) == 1;
}

bool SdlEventQueue::holds() const {
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

bool SdlEventQueue::must_ask() const {
  return controllers_.any();
}

}  // namespace quillop
