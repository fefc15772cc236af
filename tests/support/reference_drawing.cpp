// Reference drawing (see reference_drawing.h): a Cairo context made for each call, dropped
// after it.
#include "support/reference_drawing.h"

#include <cairo.h>

#include <numbers>

namespace quillop::reference {

namespace {

// Runs draw(cr) on a context over `into`, with a 1-px line width; nothing for an empty view.
template <typename Draw>
void with_context(PixelView into, Draw draw) {
  if (!into.pixels || into.width <= 0 || into.height <= 0) return;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(into.pixels), CAIRO_FORMAT_ARGB32, into.width, into.height,
      into.stride);
  cairo_t* cr = cairo_create(s);
  cairo_set_line_width(cr, 1.0);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
}

void source(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

}  // namespace

void draw_shape(PixelView into, const Shape& shape) {
  const Box& b = shape.box;
  if (shape.kind == ShapeKind::text || !b.finite() || b.empty()) return;
  with_context(into, [&](cairo_t* cr) {
    if (shape.kind == ShapeKind::rectangle) {
      cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
    } else {
      cairo_save(cr);
      cairo_translate(cr, b.x1 + b.width() / 2, b.y1 + b.height() / 2);
      cairo_scale(cr, b.width() / 2, b.height() / 2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
      cairo_restore(cr);
    }
    source(cr, shape.fill);
    cairo_fill_preserve(cr);
    source(cr, palette::black);
    cairo_stroke(cr);
  });
}

}  // namespace quillop::reference
