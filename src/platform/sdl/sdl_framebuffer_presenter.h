// Presents through SDL's own window framebuffer (SDL_GetWindowSurface): the way that works
// with every SDL video driver.
//
// Supported: any window size (the scene is scaled whole into it, aspect kept), any pixel
// format SDL can convert to, damage-only updates (SDL_UpdateWindowSurfaceRects).
// Not here: where SDL's framebuffer is an OpenGL texture (Wayland, or X11 with acceleration
// on), SDL re-uploads the whole window each frame whatever the rectangles say.
#pragma once

#include <memory>
#include <string>

#include "platform/present/presenter.h"
#include "platform/sdl/surface_painter.h"

struct SDL_Window;

namespace quillop {

class SdlFramebufferPresenter final : public Presenter {
 public:
  // Null, with one line for the player in `problem`, where nothing can be drawn on the
  // window.
  static std::unique_ptr<SdlFramebufferPresenter> open(SDL_Window* window, std::string* problem);
  explicit SdlFramebufferPresenter(SDL_Window* window) : window_(window) {}
  void present(RasterRenderer& renderer, const Canvas& canvas, bool stale) override;
  const char* name() const override { return "SDL window framebuffer"; }

 private:
  SDL_Window* window_;
  SurfacePainter painter_;
};

}  // namespace quillop
