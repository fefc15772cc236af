// The Cairo renderer: the canvas painted with Cairo (shapes) and Pango (texts) into the
// 32-bit pixels of a CPU raster (platform/raster) that a window hands it.
// - Supported: ARGB32 pixels in native byte order (Raster, SDL's ARGB8888, an X server's
//   32-bit 0xRRGGBB visual); repainting only the damage, in place or region by region into
//   pixels of their own.
// - Not supported: other pixel formats, painting from more than one thread, hardware drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/raster/raster_renderer.h"

namespace quillop {

// Paints a Canvas with Cairo (shapes) and Pango (texts). Installs its text measurer on the
// canvas, so texts' damage regions are their real painted extents; the measurer keeps working
// after the renderer is gone. The canvas must outlive the renderer.
class Renderer final : public RasterRenderer {
 public:
  explicit Renderer(Canvas& canvas);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Readies each font for the texts to come (see TextLayouts::ready): what a font needs of
  // the system the first time, threads among them, is then had before the game plays.
  void ready_fonts(const std::vector<Font>& fonts);

  std::vector<Box> repaint(PixelView scene) override;
  void repaint_all(PixelView scene) override;
  bool painted() const override { return painted_; }
  std::vector<Box> take_regions(bool all = false) override;
  bool paint_region(const Box& region, PixelView pixels) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool painted_ = true;
};

// Checks that the game's font family ("Arial", or its metric-compatible stand-in "Liberation
// Sans") can be found. On failure returns false with one line saying what is missing.
bool check_fonts(std::string* problem);

}  // namespace quillop
