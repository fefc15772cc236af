// The world two peers agree on: each side the smaller proposal's. See duel_world.h.
#include "duel/duel_world.h"

#include <algorithm>

namespace quillop {

bool valid_duel_world(DuelWorld world) {
  return world.width >= kLeastDuelWorld.width && world.height >= kLeastDuelWorld.height &&
         world.width <= kLargestDuelSide && world.height <= kLargestDuelSide;
}

DuelWorld agree_duel_world(DuelWorld a, DuelWorld b) {
  return {std::max(kLeastDuelWorld.width, std::min(a.width, b.width)),
          std::max(kLeastDuelWorld.height, std::min(a.height, b.height))};
}

}  // namespace quillop
