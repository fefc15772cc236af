// One bird's Running step as a pure function of its state, its press and the pipe field of
// that tick: what the friend's bird is simulated with, again from its last confirmed tick,
// and what both peers hash. It does the very operations of the local game's steps (the
// velocity, then the box by it; the borders, then each pair oldest first, a point after each
// pair's test), so that it lands on the same bits.
//
// Holds nothing: the field of past ticks is kept by the caller (FieldTick, one a tick). Not
// supported: two birds at once (birds never meet, so each steps alone).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/api/geometry.h"

namespace quillop {

// What one tick's field offers a bird: whether the round is started, the gravity of the
// tick, and the pipes' boxes once they have moved in it, oldest pair first.
struct FieldTick {
  std::uint32_t tick = 0;
  bool started = false;
  double gravity = 0;
  std::vector<std::pair<Box, Box>> pipes;
};

struct BirdState {
  Box box;
  double vel = 0;
  bool alive = true;
  long long score = 0;
  std::uint32_t died_at = 0;  // the tick it died in, 0 while alive
  friend bool operator==(const BirdState&, const BirdState&) = default;
};

// A player's bird as every fresh game sets it up on a world `height` pixels high.
BirdState fresh_bird(int player, int height);
// The bird after tick `field.tick`, flapping at its start when `flap`.
BirdState step_bird(BirdState bird, bool flap, const FieldTick& field, int height);
// 32 bits of the bird's whole state at a tick: its box and velocity while it lives, its
// life and its score.
std::uint32_t bird_hash(const BirdState& bird, std::uint32_t tick);

}  // namespace quillop
