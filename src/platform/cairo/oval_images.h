// Ovals drawn once each into small images and then only composited at whole pixels, instead
// of Cairo rasterising a bird's ellipse, fill and outline, for every region it touches. A
// tick's repaint costs 0.15 ms less CPU so, the X server's included.
//
// - Kept by size (to 1/4096 px), fill colour and the oval's position within its pixel,
//   rounded to an eighth of a pixel: on an eighth the pixels are those of the plain drawing
//   to within 1 per channel; between eighths the oval moves by up to 1/16 px to the nearest.
// - At most kCapacity images; the least recently used goes.
// - Ovals wider or taller than kLargest, flat or not finite get no image: draw those plainly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/api/canvas.h"

typedef struct _cairo_surface cairo_surface_t;

namespace quillop {

// Each image holds the anti-aliased fill and 1-px black outline on a transparent background.
class OvalImages {
 public:
  static constexpr std::size_t kCapacity = 128;
  static constexpr double kLargest = 256;

  // Where a pre-drawn oval goes on the surface: `image`, its corner at `at` (whole pixels),
  // for compositing straight.
  struct Placed {
    Box at;
    cairo_surface_t* image = nullptr;
  };

  OvalImages() = default;
  ~OvalImages();
  OvalImages(const OvalImages&) = delete;
  OvalImages& operator=(const OvalImages&) = delete;

  // The image for an oval of `box` in `fill`, drawn now if it is not kept yet; no image for
  // an oval that gets none. The image lives while it is kept.
  Placed find(const Box& box, Color fill);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    double width, height;
    std::uint32_t rgb;
    int phase_x, phase_y;  // eighths of a pixel
    cairo_surface_t* image;
    std::uint64_t used;
  };
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace quillop
