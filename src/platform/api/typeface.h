// The typeface every text of the game is set in, and what each renderer must know of it to
// set it alike: its family, the metric-compatible stand-in a system without it has, and its
// vertical metrics, with which the page spaces lines as the desktop's hinted layout does.
// Plain C++: the game names its family from here, the renderers the rest.
#pragma once

namespace quillop {

struct Typeface {
  const char* family;
  const char* stand_in;
  // Its design's units: the em, and the ascent and descent every line is given.
  int units_per_em;
  int ascent;
  int descent;
};

// Arial, or Liberation Sans, made to Arial's metrics (1854 and 434 of 2048 units both).
inline constexpr Typeface kGameTypeface{"Arial", "Liberation Sans", 2048, 1854, 434};

}  // namespace quillop
