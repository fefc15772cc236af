// The keys the two players flap with, as the keysym names a window hands the game: bird 1's
// "w" (W, with Shift or Caps Lock too), bird 2's "Up". The game reads them (shell/), and
// whatever stands in for a player's key presses them: a controller's face button, a finger
// on a touch screen's half (platform/input).
#pragma once

namespace quillop {

inline constexpr const char* kPlayerKeys[2] = {"w", "Up"};

}  // namespace quillop
