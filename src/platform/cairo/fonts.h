// The font every text of the game is set in, and how each system's fonts are looked up; each
// system has its file (fonts_linux.cpp, fonts_windows.cpp).
#pragma once

#include <string>

#include "platform/api/typeface.h"

namespace quillop {

inline constexpr const char* kFontFamily = kGameTypeface.family;
// Its metric-compatible stand-in, where the family itself is not installed.
inline constexpr const char* kFontStandIn = kGameTypeface.stand_in;
// The game's texts show this arrow, so the font must have it.
inline constexpr unsigned kFontArrow = 0x2191;

// Readies the system's font lookup before the first layout.
void load_font_configuration();

// The threads the process runs now, as font_helpers_settled() takes them; 0 where the system
// does not tell.
int running_threads();
// Waits, a second at most, until the threads a font lookup started (Linux's Pango matches and
// sorts each new font on two of its own) have ended, leaving `before` (running_threads()
// taken before the lookup) running: fonts readied one after another then never hold more than
// those two at once, which matters under a limit on threads. Returns at once where the
// system does not tell, or where no such limit is set.
void font_helpers_settled(int before);

// The families a text asked to be set in `family` is looked up as, most wanted first, in the
// form Pango takes ("A,B,C"): where the system's lookup does not substitute for a family it
// lacks, the stand-in and the system's sans-serif follow.
std::string font_families(const std::string& family);

}  // namespace quillop
