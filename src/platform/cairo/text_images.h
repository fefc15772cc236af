#pragma once

// Texts drawn once each into images of their own, so that a pipe sliding under the score
// costs the pixels it uncovers, not the shaping and compositing of every glyph again.
//
// - An image is drawn at the text's very place within the pixel: painted from it, the text
//   has the pixels of its glyphs drawn directly.
// - One image per text shape, replaced when its words, font, colour or place change and
//   dropped when the shape is gone; at most kCapacity, the least recently used goes.
// - Texts over kLargest pixels (a screen's worth of lines) get no image: draw those directly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/text_layout.h"

typedef struct _cairo_surface cairo_surface_t;

namespace quillop {

// Each image holds the text's glyphs on a transparent background.
class TextImages {
 public:
  static constexpr std::size_t kCapacity = 16;
  static constexpr double kLargest = 512.0 * 512.0;

  // Where the image goes: its first pixel at (left, top) on the surface.
  struct Placed {
    cairo_surface_t* image = nullptr;
    int left = 0, top = 0;
  };

  TextImages() = default;
  ~TextImages();
  TextImages(const TextImages&) = delete;
  TextImages& operator=(const TextImages&) = delete;

  // The image of a text shape, drawn now if it is not kept yet; none (null) for a text too
  // large to keep, or if it could not be drawn.
  Placed find(const Shape& text, TextLayouts& layouts);
  // Drops the images of shapes not in `live` (sorted by id, as Canvas::shapes() is).
  void forget_gone(const std::vector<Shape>& live);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ShapeId id;
    std::string text;
    Font font;
    std::uint32_t rgb;
    Box box;
    Placed placed;
    std::uint64_t used;
  };
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace quillop
