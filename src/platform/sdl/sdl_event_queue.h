// SDL's event queue as the window's EventQueue (platform/present): the one place the loop's
// events are taken from, holding the event taken last for the loop to handle.
//
// Binds: SDL2's event queue (SDL_PollEvent, SDL_WaitEvent, SDL_WaitEventTimeout,
// SDL_HasEvents). Supported: game controllers, whose buttons SDL reads only when asked for
// events and whose plugging in it notices only then (looked for every 250 ms while SDL's
// controller support is started). Not here: how long to sleep (the waits decide).
#pragma once

#include <SDL_events.h>

#include "platform/present/event_wait.h"

namespace quillop {

class SdlControllers;

class SdlEventQueue final : public EventQueue {
 public:
  explicit SdlEventQueue(const SdlControllers& controllers) : controllers_(controllers) {}

  bool take() override;
  bool take_waiting() override;
  // Waits up to `ms` whole milliseconds for the next event and takes it.
  bool take_within(int ms);
  bool holds() const override;
  bool must_ask() const override;
  Clock::duration look_interval() const override { return kControllerLook; }

  // The event taken last.
  const SDL_Event& event() const { return event_; }

 private:
  // How often a loop with nothing else to wake it looks for controllers plugged in.
  static constexpr auto kControllerLook = std::chrono::milliseconds(250);

  const SdlControllers& controllers_;
  SDL_Event event_{};
};

}  // namespace quillop
