// The size of the page's world: the screen the game is laid out for, in CSS pixels.
//
// Binds: nothing; plain C++, so that it runs in the unit tests under Node too. The page reads
// the screen's size when it opens and at each fresh game, and hands it here.
//
// Does: on a screen at least 1024x600 (every desktop's), the world is the screen. On a smaller
// one (a phone, a small tablet, either way up) the game's numbers (a first opening of 350 px,
// texts of up to 70 pt) would not fit: the world is then the smallest one that has the
// screen's proportions held sideways and is at least 1024x600, scaled whole into the page.
// Sideways it fills the screen; upright it shows letterboxed, whole, at the same size, so
// that turning the phone only makes it bigger.
//
// Not supported: a world that follows the screen in the midst of a game (the game reads its
// size once: a turned screen's world comes with the next fresh game, main/fresh_world.h).
#pragma once

namespace quillop {

struct WorldSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WorldSize&, const WorldSize&) = default;
};

// The smallest screen the game is laid out for as it is.
inline constexpr WorldSize kSmallestScreen{1024, 600};

// The world for a screen of `width` x `height` CSS pixels. A screen whose size is unknown
// (0 or less either way) gets the smallest one.
WorldSize page_world(int width, int height);

}  // namespace quillop
