// How a frame reaches the screen, behind one interface that every way of presenting
// implements and no backend owns: the window asks its presenter to show what the renderer
// has damaged, and each way of presenting lives in its backend (SDL's window framebuffer in
// platform/sdl, X11 shared memory in platform/x11).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/api/geometry.h"
#include "platform/present/pixels.h"

namespace quillop {

class Canvas;
class RasterRenderer;

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Repaints what `renderer` has damaged of `canvas` since the last frame, or all of it when
  // `stale` (the window was exposed, resized or switched), and puts on screen just the
  // window pixels that changed.
  virtual void present(RasterRenderer& renderer, const Canvas& canvas, bool stale) = 0;
  // What presents, for the start-up line: "SDL window framebuffer", ...
  virtual const char* name() const = 0;

  // Called after every frame pushed to the screen with the whole-pixel rectangles of the
  // window it pushed: for measuring.
  void on_present(std::function<void(const std::vector<Box>&)> hook) { hook_ = std::move(hook); }

 protected:
  void report(const std::vector<PixelRect>& rects) const;

 private:
  std::function<void(const std::vector<Box>&)> hook_;
};

}  // namespace quillop
