// Presents a window that another part owns (SDL's, on the desktop) by sending its pixels to
// the X server through shared memory (X11SharedMemory), on a connection of its own. It is
// handed the window's X handles, a way to learn the window's size, and the presenter to fall
// back on: it knows nothing of the window's owner.
//
// Supported: full-screen, each damaged region sent alone (present_packed); any other window
// size, the scene scaled whole into one shared image of the window's size and the changed
// rectangles sent from it; a server that is late with the memory (stopped, hung), whose
// frames are left out, never waited for; falling back for good on the presenter it was
// handed if memory can no longer be shared.
// Needs: an X server with MIT-SHM on the same machine, and a window whose pixels are 32-bit
// 0x??RRGGBB (x11_paintable_visual in x11_visual.h finds such a visual where the screen's
// own is not).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/present/pixels.h"
#include "platform/present/presenter.h"
#include "platform/present/scene_painter.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_shared_memory.h"

namespace quillop {

class X11ShmPresenter final : public Presenter {
 public:
  // The window's size in pixels now: asked every frame, so it must be cheap.
  using WindowSize = std::function<PixelSize()>;

  // Null where the window's pixels cannot be shared with its X server. `fallback` presents
  // once memory can no longer be shared.
  static std::unique_ptr<X11ShmPresenter> open(const X11Handles& window, WindowSize size,
                                               std::unique_ptr<Presenter> fallback);

  void present(RasterRenderer& renderer, const Canvas& canvas, bool stale) override;
  const char* name() const override;

 private:
  X11ShmPresenter(std::unique_ptr<X11SharedMemory> shm, WindowSize size,
                  std::unique_ptr<Presenter> fallback);
  // Full-screen: each damaged region is painted into shared memory of its own, rows
  // contiguous at the region's width, and sent as an image of just that size, without
  // waiting for the server. False (nothing sent) where the window does not show the scene
  // pixel for pixel, or the regions do not fit in the shared memory.
  bool present_packed(RasterRenderer& renderer, const Canvas& canvas, PixelSize size, bool stale);

  std::unique_ptr<X11SharedMemory> shm_;  // null once memory could no longer be shared
  WindowSize size_;
  ScenePainter painter_;
  std::unique_ptr<Presenter> fallback_;
  std::string fallback_name_;  // for name() once the fallback presents
  bool left_out_ = false;      // the last frame was not sent (the server was late): the
                               // next one sent is painted whole
};

}  // namespace quillop
