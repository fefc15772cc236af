// The parts an SDL window is joined with where the build has no X11: SDL's own framebuffer
// and wait, which serve every driver. platform/x11/x11_parts.cpp takes this file's place
// where there is X11.
#include "platform/sdl/sdl_parts.h"

namespace quillop {

bool join_sdl_parts(SdlWindow& window, SdlWindow::RendererFactory renderers, std::string* problem) {
  return join_sdl_framebuffer(window, std::move(renderers), problem);
}

}  // namespace quillop
