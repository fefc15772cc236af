// The pre-drawn texts (see text_images.h), found by the shape's id among a few entries.
#include "platform/cairo/text_images.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/cairo/drawn_image.h"

namespace quillop {

TextImages::~TextImages() {
  for (Entry& e : entries_) cairo_surface_destroy(e.placed.image);
}

TextImages::Placed TextImages::find(const Shape& text, TextLayouts& layouts) {
  ++clock_;
  for (Entry& e : entries_) {
    if (e.id == text.id && e.text == text.text && e.font == text.font && e.rgb == text.fill.rgb() &&
        e.box == text.box) {
      e.used = clock_;
      return e.placed;
    }
  }
  const Box& x = text.extent;
  if (!(std::isfinite(x.x1) && std::isfinite(x.y1) && std::isfinite(x.x2) && std::isfinite(x.y2)))
    return {};
  const double left = std::floor(x.x1), top = std::floor(x.y1);
  const double width = std::ceil(x.x2) - left, height = std::ceil(x.y2) - top;
  if (!(width > 0 && height > 0) || width * height > kLargest) return {};

  // Drawn at the very place it has on the surface, the image's first pixel standing for the
  // whole pixel (left, top): every glyph lands on the same pixels with the same coverage.
  cairo_surface_t* image =
      drawn_image(int(width), int(height), left, top, [&](cairo_t* cr) { layouts.draw(cr, text); });
  if (!image) return {};
  const Placed placed{image, int(left), int(top)};
  // One image per shape: a changed text replaces its own.
  auto slot = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.id == text.id; });
  if (slot == entries_.end() && entries_.size() >= kCapacity)
    slot = std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.used < b.used; });
  const Entry made{text.id, text.text, text.font, text.fill.rgb(), text.box, placed, clock_};
  if (slot == entries_.end()) {
    entries_.push_back(made);
  } else {
    cairo_surface_destroy(slot->placed.image);
    *slot = made;
  }
  return placed;
}

void TextImages::forget_gone(const std::vector<Shape>& live) {
  std::erase_if(entries_, [&](const Entry& e) {
    const auto it = std::lower_bound(live.begin(), live.end(), e.id,
                                     [](const Shape& s, ShapeId id) { return s.id < id; });
    if (it != live.end() && it->id == e.id && it->kind == ShapeKind::text) return false;
    cairo_surface_destroy(e.placed.image);
    return true;
  });
}

}  // namespace quillop
