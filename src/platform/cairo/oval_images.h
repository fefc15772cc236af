#pragma once

// Internal to the renderer (and its tests): the pre-drawn ovals it paints from, and the
// plain whole-geometry way of drawing a shape that its faster ways must look like.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/raster.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace quillop {

// Ovals drawn once each (anti-aliased fill and 1-px black outline, on a transparent
// background) into small images, kept by size, fill colour and the oval's position within
// its pixel, rounded to an eighth of a pixel. The least recently used goes when full.
class OvalImages {
 public:
  static constexpr std::size_t kCapacity = 128;
  // Ovals wider or taller than this are not worth keeping (nor their memory).
  static constexpr double kLargest = 256;

  // Where a pre-drawn oval goes on the surface: whole pixels, `pattern` already placed there.
  struct Placed {
    cairo_pattern_t* pattern = nullptr;
    Box at;
  };

  OvalImages() = default;
  ~OvalImages();
  OvalImages(const OvalImages&) = delete;
  OvalImages& operator=(const OvalImages&) = delete;

  // The image for an oval of `box` in `fill`, drawn now if it is not kept yet. No pattern
  // for an oval that is flat, too large or not finite: draw that one directly.
  Placed find(const Box& box, Color fill);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    double width, height;
    std::uint32_t rgb;
    int phase_x, phase_y;  // eighths of a pixel
    cairo_surface_t* image;
    cairo_pattern_t* pattern;
    std::uint64_t used;
  };
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

// Compositing on whole pixels straight in memory, as the renderer does it for the narrow
// columns along a rectangle's sub-pixel sides and for pre-drawn ovals: premultiplied ARGB32
// `src` over `dst`; and the premultiplied pixel of `c` at `alpha` (0..1).
std::uint32_t over(std::uint32_t src, std::uint32_t dst);
std::uint32_t translucent(Color c, double alpha);
// Cairo's own compositing of the same, which the above must match pixel for pixel: a fill of
// all of `into` with `from` (the same size, unfiltered) as the source, and with `c` at
// `alpha`.
void cairo_over(PixelView into, PixelView from);
void cairo_over(PixelView into, Color c, double alpha);

// Draws an oval or a rectangle into `into` the plain way: its whole path filled, then
// stroked 1 px wide in black. What the renderer's drawing must match.
void draw_shape_plainly(PixelView into, const Shape& shape);

}  // namespace quillop
