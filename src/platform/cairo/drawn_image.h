#pragma once

// Internal to the renderer: small images drawn once with Cairo and then composited.

#include <cairo.h>

namespace quillop {

// A transparent ARGB32 image of `width` by `height` whose first pixel stands for the whole
// pixel (left, top) of the surface, with `draw(cr)` done into it (a 1-px line width set);
// null if it could not be drawn.
template <typename Draw>
cairo_surface_t* drawn_image(int width, int height, double left, double top, Draw draw) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_set_device_offset(image, -left, -top);
  cairo_t* cr = cairo_create(image);
  cairo_set_line_width(cr, 1.0);
  draw(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(image);
  if (ok && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) return image;
  cairo_surface_destroy(image);
  return nullptr;
}

}  // namespace quillop
