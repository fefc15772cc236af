#pragma once

// The font every text of the game is set in, and how each system's fonts are looked up; each
// system has its file (fonts_linux.cpp, fonts_windows.cpp).
namespace quillop {

inline constexpr char kFontFamily[] = "Arial";
// Its metric-compatible stand-in, where Arial itself is not installed.
inline constexpr char kFontStandIn[] = "Liberation Sans";
// The game's texts show this arrow, so the font must have it.
inline constexpr unsigned kFontArrow = 0x2191;

// Readies the system's font lookup before the first layout.
void load_font_configuration();

}  // namespace quillop
