// Presents through X11 shared memory: see x11_shm_presenter.h.
#include "platform/x11/x11_shm_presenter.h"

#include <cstdint>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/raster/raster_renderer.h"

namespace quillop {

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(const X11Handles& window, WindowSize size,
                                                       std::unique_ptr<Presenter> fallback) {
  std::unique_ptr<X11SharedMemory> shm = X11SharedMemory::open(window);
  if (!shm || !size || !fallback) return nullptr;
  return std::unique_ptr<X11ShmPresenter>(
      new X11ShmPresenter(std::move(shm), std::move(size), std::move(fallback)));
}

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<X11SharedMemory> shm, WindowSize size,
                                 std::unique_ptr<Presenter> fallback)
    : shm_(std::move(shm)),
      size_(std::move(size)),
      fallback_(std::move(fallback)),
      fallback_name_(std::string(fallback_->name()) + " (X11 shared memory failed)") {}

const char* X11ShmPresenter::name() const {
  return shm_ ? "X11 shared memory" : fallback_name_.c_str();
}

void X11ShmPresenter::present(RasterRenderer& renderer, const Canvas& canvas, bool stale) {
  if (!shm_) return fallback_->present(renderer, canvas, stale);
  // A frame left out paints everything the next time.
  stale = stale || left_out_;
  left_out_ = false;
  const PixelSize size = size_();
  if (present_packed(renderer, canvas, size, stale)) return;
  const PixelView pixels = shm_->pixels(size);
  if (!pixels.pixels && shm_->late()) {
    // The server is not done with the memory: this frame is left out, its damage dropped.
    left_out_ = true;
    renderer.take_regions();
    return;
  }
  if (!pixels.pixels) {
    shm_.reset();  // no more memory to share: the fallback from here on
    return fallback_->present(renderer, canvas, true);
  }
  const std::vector<PixelRect> rects = painter_.paint(pixels, renderer, canvas, stale);
  if (rects.empty()) return;
  shm_->present(rects);
  report(rects);
}

// Each region painted into shared memory of its own and sent from there, so that neither
// the game nor the X server walks the window's far-apart rows twice a frame.
bool X11ShmPresenter::present_packed(RasterRenderer& renderer, const Canvas& canvas, PixelSize size,
                                     bool stale) {
  if (size.width != canvas.width() || size.height != canvas.height()) return false;
  const std::vector<Box> regions = renderer.take_regions(stale);
  // Whatever the window's own image held falls out of date.
  painter_.forget();
  const std::vector<PixelRect> rects = pixel_rects(regions, size);
  std::vector<std::uint32_t*> pixels(rects.size());
  // What does not fit (or cannot be painted) is repainted whole by the next path.
  if (!shm_->pack(size, rects, pixels.data())) return false;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const PixelRect& r = rects[i];
    if (!renderer.paint_region(r.box(), {pixels[i], r.w, r.h, r.w * 4})) return false;
  }
  if (rects.empty()) return true;
  shm_->present_packed(rects);
  report(rects);
  return true;
}

}  // namespace quillop
