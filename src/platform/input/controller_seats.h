// Which game controller flies which bird, and what its buttons mean: the one rule for every
// backend with controllers (SDL's game controllers on the desktop, the Gamepad API in a page).
// Plain C++; the backends turn their devices and buttons into the ids and buttons below.
//
// Supported: two players; controllers plugged in and out at any time; A, B, X and Y flap,
// Start is Space, Back is Escape. Not supported: sticks, triggers, more than two birds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillop {

// The buttons the game reads, by their place on a standard controller (A at the bottom of
// the four face buttons); every other button is `other`.
enum class PadButton { a, b, x, y, start, back, other };

class ControllerSeats {
 public:
  static constexpr int kPlayers = 2;

  // A controller taking its bird over from one unplugged.
  struct Handover {
    std::int64_t id;
    int player;
  };

  // A controller plugged in, known by its backend's id: it takes the first bird without a
  // controller, if any. Its player (0 for bird 1, 1 for bird 2), or -1 while both birds
  // have one and it waits. A controller already known keeps its seat.
  int plug(std::int64_t id);
  // A controller gone: its bird goes to the controller that has waited longest, if any,
  // which is returned with the bird.
  std::optional<Handover> unplug(std::int64_t id);

  bool known(std::int64_t id) const;
  bool any() const { return !seats_.empty(); }
  // Its player, or -1 for a controller waiting or unknown.
  int player(std::int64_t id) const;

  // The key a press of `button` on controller `id` stands for: "w" for a face button of bird
  // 1's controller, "Up" for one of bird 2's, "space" for Start and "Escape" for Back on
  // either; nullptr for any other button, and for every button of a controller without a
  // bird.
  const char* key_for(std::int64_t id, PadButton button) const;

 private:
  struct Seat {
    std::int64_t id;
    int player;  // -1 while waiting
  };
  std::vector<Seat> seats_;  // in the order they were plugged in
};

}  // namespace quillop
