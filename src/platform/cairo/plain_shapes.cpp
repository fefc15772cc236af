// Plain drawing of ovals and rectangles with Cairo, their whole geometry at sub-pixel
// positions, anti-aliased: the look every faster way of painting them keeps to.
#include "platform/cairo/plain_shapes.h"

#include <cairo.h>

#include <numbers>

#include "platform/render/drawable.h"

namespace quillop {

void set_colour(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

void draw_plainly(cairo_t* cr, const Shape& s) {
  const Box& b = s.box;
  if (s.kind == ShapeKind::text || !is_drawn(s)) return;
  if (s.kind == ShapeKind::rectangle) {
    cairo_rectangle(cr, b.x1, b.y1, b.width(), b.height());
  } else {
    const double rx = b.width() / 2, ry = b.height() / 2;
    cairo_save(cr);
    cairo_translate(cr, b.x1 + rx, b.y1 + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  }
  set_colour(cr, s.fill);
  cairo_fill_preserve(cr);
  set_colour(cr, palette::black);
  cairo_stroke(cr);
}

}  // namespace quillop
