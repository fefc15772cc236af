// The one place that joins the desktop's parts: the SDL window with the Cairo renderer for
// the canvas the game shows (and the fonts it draws the texts with), the icon's pixels, and
// the best presenter and wait the build and the machine have.
#pragma once

#include <string>
#include <vector>

#include "platform/api/canvas.h"

namespace quillop {

class SdlWindow;

// Whether the renderer has the fonts it draws the texts with; false, with one line for the
// player in `problem`, if not. Asked before any window opens.
bool check_renderer(std::string* problem);
// False, with one line for the player in `problem`, if nothing can be drawn on the window.
// The renderer readies `fonts`, every font the game's texts are set in, as it is made.
bool join_window_parts(SdlWindow& window, const std::vector<Font>& fonts, std::string* problem);

}  // namespace quillop
