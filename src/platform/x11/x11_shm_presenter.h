// Presents a window that SDL owns by sending its pixels to the X server through shared
// memory (X11SharedMemory), on a connection of its own.
//
// Supported:
//  - full-screen (the window shows the scene pixel for pixel): each damaged region is
//    painted into shared memory of its own, rows contiguous at the region's width, and sent
//    as an image of just that size, without waiting for the server;
//  - any other window size: the scene is painted (scaled whole into the window) into one
//    shared image of the window's size, and the changed rectangles sent from it;
//  - falls back to SDL's own framebuffer for good if memory can no longer be shared.
// Needs: an X server with MIT-SHM on the same machine, and a window whose pixels are 32-bit
// 0x??RRGGBB (use_paintable_visual in x11_visual.h picks such a visual where the screen's own
// is not).
#pragma once

#include <memory>

#include "platform/sdl/presenter.h"
#include "platform/sdl/sdl_framebuffer_presenter.h"
#include "platform/sdl/surface_painter.h"
#include "platform/x11/x11_shared_memory.h"

struct SDL_Window;

namespace quillop {

class X11ShmPresenter final : public Presenter {
 public:
  // Null where the window's pixels cannot be shared with its X server.
  static std::unique_ptr<X11ShmPresenter> open(SDL_Window* window);

  void present(RasterRenderer& renderer, const Canvas& canvas, bool stale) override;
  const char* name() const override;

 private:
  X11ShmPresenter(SDL_Window* window, std::unique_ptr<X11SharedMemory> shm)
      : window_(window), shm_(std::move(shm)), fallback_(window) {}
  // Full-screen: false (nothing sent) where the window does not show the scene pixel for
  // pixel, or the regions do not fit in the shared memory.
  bool present_packed(RasterRenderer& renderer, const Canvas& canvas, bool stale);

  SDL_Window* window_;
  std::unique_ptr<X11SharedMemory> shm_;  // null once memory could no longer be shared
  SurfacePainter painter_;
  SdlFramebufferPresenter fallback_;
};

}  // namespace quillop
