// The one world both peers of a duel play, agreed at join from the world each would play
// alone (the page's world of its own screen).
//
// The rule: the smaller of the two proposals along each side, never under the least world the
// game's numbers fit. Each peer shows the agreed world scaled whole into its screen; since
// the agreed world is no larger along either side than its own proposal, every peer's scale
// is at least its own local game's, so a phone's texts are as legible as when it plays alone
// (the larger screen scales up). Both sides compute it alike from the same two proposals.
//
// Not supported: a world that changes after the join.
#pragma once

#include <optional>

namespace quillop {

struct DuelWorld {
  int width = 0;
  int height = 0;
  friend bool operator==(const DuelWorld&, const DuelWorld&) = default;
};

// The least world that the game's openings and texts fit (the page's own least).
inline constexpr DuelWorld kLeastDuelWorld{1024, 600};
// The largest side a peer may propose; a larger one is no screen, and is refused.
inline constexpr int kLargestDuelSide = 16384;

// Whether a peer may propose this world.
bool valid_duel_world(DuelWorld world);
// The agreed world of two valid proposals, the same whichever comes first.
DuelWorld agree_duel_world(DuelWorld a, DuelWorld b);

}  // namespace quillop
