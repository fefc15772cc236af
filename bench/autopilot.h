#pragma once

#include <optional>

#include "platform/api/geometry.h"
#include "shell/hovra2_player.h"

namespace quillop::bench {

// Flies both birds for benchmarks and soaks. Once per tick, between ticks, it looks at the
// controller's state and decides for each living bird whether to flap (W for bird 1, Up for
// bird 2), then presses those keys through Hovra2Player::key_press.
//
// Each bird steers for the opening of the first pipe pair whose right edge it has not yet
// passed, leaning within it towards the opening after that. It flaps when, left alone for
// one more tick, its bottom would sink below a floor chosen so that a flap's rise (worked out
// from the current gravity, which keeps growing) keeps its top as far from the upper pipe as
// its bottom is from the lower one. Each choice is played out 48 ticks ahead against the
// pipes on the screen (their speed keeps growing too); when the rule's choice dies there and
// the other one lives longer, the bird makes the other one.
//
// No pilot can fly forever: a bird climbs at most 12 - gravity pixels a tick, and the ticks
// between two pairs shrink as the pipes speed up, so after some 8,000 to 12,000 Running
// ticks an opening far above the last one can no longer be reached.
class Autopilot {
 public:
  struct Decision {
    bool flap1 = false;  // W
    bool flap2 = false;  // Up
  };

  // What to press now; nothing for a bird that is dead, or before the game has started.
  Decision decide(const Hovra2Player& game) const;
  // Decides and presses the keys. Returns the decision.
  Decision steer(Hovra2Player& game) const;

  // The rise of a flap at this gravity: how far a bird's top climbs before it falls again.
  static double flap_rise(double gravity);

 private:
  bool should_flap(const Hovra2Player& game, const Box& bird, double velocity) const;
};

// Whether the game is in its Running phase (started, at least one bird alive).
inline bool running(const Hovra2Player& game) {
  return !game.intro && game.started && (game.p1_alive || game.p2_alive);
}

}  // namespace quillop::bench
