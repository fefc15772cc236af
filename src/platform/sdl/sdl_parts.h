// Joins an SDL window with the best presenter and event wait the build and the machine
// have. Two files define it, the build takes one: platform/x11/x11_parts.cpp where there is
// X11, sdl_parts.cpp elsewhere (Windows, macOS, no X headers).
#pragma once

#include <string>

#include "platform/sdl/sdl_window.h"

namespace quillop {

// False, with one line for the player in `problem`, if nothing can be drawn on the window.
bool join_sdl_parts(SdlWindow& window, SdlWindow::RendererFactory renderers, std::string* problem);

// SDL's own framebuffer and wait, the parts that work with every driver.
bool join_sdl_framebuffer(SdlWindow& window, SdlWindow::RendererFactory renderers,
                          std::string* problem);

}  // namespace quillop
