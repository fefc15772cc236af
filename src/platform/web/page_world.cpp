// The page's world from the screen's size: the screen itself, or the smallest world of its
// sideways proportions that the game's numbers fit. See page_world.h.
#include "platform/web/page_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillop {

WorldSize page_world(int width, int height) {
  if (width <= 0 || height <= 0) return kSmallestScreen;
  if (width >= kSmallestScreen.width && height >= kSmallestScreen.height) return {width, height};
  // Held sideways: the long side across.
  const int across = std::max(width, height), down = std::min(width, height);
  const double proportions = double(across) / down;
  const WorldSize least = kSmallestScreen;
  // The side whose least binds is that least; the other follows the proportions, to the
  // nearest pixel, never under its own least.
  if (std::int64_t(across) * least.height >= std::int64_t(least.width) * down)
    return {std::max(least.width, int(std::lround(least.height * proportions))), least.height};
  return {least.width, std::max(least.height, int(std::lround(least.width / proportions)))};
}

}  // namespace quillop
