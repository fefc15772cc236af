// Game controllers standing in for the players' keys; which controller flies which bird and
// what its buttons mean is ControllerSeats' rule, shared with the page.
//
// Binds: SDL2's game controller API (opening, closing, buttons, player lights) and its
// controller events.
// Supported: two controllers, plugged in and out while the game runs; A, B, X and Y flap,
// Start is Space, Back is Escape. Not supported: sticks, triggers, more than two players.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/controller_seats.h"

union SDL_Event;
struct _SDL_GameController;

namespace quillop {

// Up to two game controllers, each standing in for one player's keys. The first plugged in
// flies bird 1, the second bird 2; a controller keeps its bird until it is unplugged, and
// then the longest-waiting one without a bird takes it over.
class SdlControllers {
 public:
  SdlControllers() = default;
  ~SdlControllers();
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;

  // Starts SDL's game controller support; the controllers plugged in already then arrive as
  // events like any other. False when there is none to be had: the keyboard still plays.
  bool start();
  bool started() const { return started_; }
  // Whether a controller is plugged in: SDL reads its buttons only when asked for events.
  bool any() const { return !pads_.empty(); }

  // The key an event stands for: "w" for a face button (A, B, X or Y) of bird 1's
  // controller, "Up" for one of bird 2's, "space" for Start and "Escape" for Back on either.
  // Nothing (nullptr) for every other event, including a controller coming or going, which
  // it follows.
  const char* key_for(const SDL_Event& event);

 private:
  struct Pad {
    _SDL_GameController* controller;
    std::int32_t id;  // SDL's instance id, which the pad's events carry
  };

  void add(int device_index);
  void remove(std::int32_t id);
  void light(std::int32_t id, int player);

  std::vector<Pad> pads_;  // the controllers open
  ControllerSeats seats_;
  bool started_ = false;
};

}  // namespace quillop
