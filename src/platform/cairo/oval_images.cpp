// The pre-drawn ovals (see oval_images.h): found by a linear search of the entries (a game
// keeps a handful: two birds, each at a few sizes and positions within the pixel), drawn with
// the plain drawing into an image with a margin for the outline.
#include "platform/cairo/oval_images.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/cairo/plain_shapes.h"

namespace quillop {

namespace {

// A transparent ARGB32 image of `width` by `height` with the oval drawn plainly into it; null
// if it could not be drawn.
cairo_surface_t* drawn_image(int width, int height, const Shape& oval) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(image);
  cairo_set_line_width(cr, 1.0);
  draw_plainly(cr, oval);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(image);
  if (ok && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) return image;
  cairo_surface_destroy(image);
  return nullptr;
}

}  // namespace

OvalImages::~OvalImages() {
  for (Entry& e : entries_) cairo_surface_destroy(e.image);
}

OvalImages::Placed OvalImages::find(const Box& box, Color fill) {
  // A moving oval's size comes out of subtracting its moved sides, a little off in the last
  // bits from one move to the next; to the 4096th of a pixel it stays the same oval.
  const double w = std::round(box.width() * 4096) / 4096;
  const double h = std::round(box.height() * 4096) / 4096;
  if (!box.finite() || !(w > 0 && h > 0) || w > kLargest || h > kLargest) return {};
  // The oval's corner, rounded to an eighth of a pixel: a whole pixel and the eighths past it.
  const double x8 = std::round(box.x1 * 8), y8 = std::round(box.y1 * 8);
  const double x = std::floor(x8 / 8), y = std::floor(y8 / 8);
  const int phase_x = int(x8 - x * 8), phase_y = int(y8 - y * 8);
  const std::uint32_t rgb = fill.rgb();
  ++clock_;

  Entry* hit = nullptr;
  for (Entry& e : entries_) {
    if (e.width == w && e.height == h && e.rgb == rgb && e.phase_x == phase_x &&
        e.phase_y == phase_y) {
      hit = &e;
      break;
    }
  }
  if (!hit) {
    // One pixel of margin on the left and top, room for the outline's half pixel and its
    // anti-aliasing on the right and bottom.
    const int iw = int(std::ceil(phase_x / 8.0 + w + 1.5));
    const int ih = int(std::ceil(phase_y / 8.0 + h + 1.5));
    Shape oval;
    oval.kind = ShapeKind::oval;
    oval.box = {1 + phase_x / 8.0, 1 + phase_y / 8.0, 1 + phase_x / 8.0 + w, 1 + phase_y / 8.0 + h};
    oval.fill = fill;
    cairo_surface_t* image = drawn_image(iw, ih, oval);
    if (!image) return {};
    const Entry made{w, h, rgb, phase_x, phase_y, image, 0};
    if (entries_.size() < kCapacity) {
      hit = &entries_.emplace_back(made);
    } else {
      hit = &*std::min_element(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.used < b.used; });
      cairo_surface_destroy(hit->image);
      *hit = made;
    }
  }
  hit->used = clock_;
  const double left = x - 1, top = y - 1;
  return {{left, top, left + cairo_image_surface_get_width(hit->image),
           top + cairo_image_surface_get_height(hit->image)},
          hit->image};
}

}  // namespace quillop
