#pragma once

// Internal to the renderer (and its tests): texts drawn once each into images of their own,
// so that a pipe sliding under the score costs the pixels it uncovers, not the shaping and
// compositing of every glyph again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/cairo/raster.h"
#include "platform/cairo/text_layout.h"

typedef struct _cairo_surface cairo_surface_t;

namespace quillop {

// One image per text shape, drawn as the text is drawn on the surface (the same layout at
// the same place within the pixel) on a transparent background, and kept until the shape's
// words, font, colour or place change or it is gone.
class TextImages {
 public:
  static constexpr std::size_t kCapacity = 16;
  // Texts painting over more pixels than this (a screen's worth of lines) are drawn directly.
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

// Draws a text into `into` the plain way, its glyphs straight onto the pixels there: what
// painting from its image must match.
void draw_text_plainly(PixelView into, const Shape& text, TextLayouts& layouts);

}  // namespace quillop
