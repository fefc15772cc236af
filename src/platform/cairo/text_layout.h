// Texts laid out with Pango: their extents for the canvas's damage and their drawing, with
// one layout kept per text shape (platform/render/layout_cache.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/api/canvas.h"
#include "platform/render/layout_cache.h"

// The drawing context is only ever passed through here, so its type is declared, not included.
typedef struct _cairo cairo_t;

namespace quillop {

// Lays out the canvas's texts with Pango at 96 dpi, keeping one laid-out text per shape so
// that repainting an unchanged text does not shape it again. A shape whose words or font
// change has its layout redone in place; layouts of shapes that are gone are dropped by
// forget_gone(), and the cache never grows past a fixed bound whatever the caller does.
// Fonts readied up front need no more of the system once the game runs.
class TextLayouts {
 public:
  TextLayouts();
  ~TextLayouts();
  TextLayouts(const TextLayouts&) = delete;
  TextLayouts& operator=(const TextLayouts&) = delete;

  // Lays out and draws a sample in this font, so that what Pango makes the first time a
  // font is used (fontconfig's match and sort, on helper threads of their own, and the
  // glyphs) is made now rather than on the frame that first shows the font. Keeps nothing in
  // the cache of layouts.
  void ready(const Font& font);

  TextBlock block(const Shape& text);
  // Where a text shape paints: its block centred on the anchor, joined with its ink, grown
  // by a margin for anti-aliasing. Suits Canvas::set_text_measurer.
  Box extent(const Shape& text);
  // Paints the text in its fill colour, the block centred on its anchor.
  void draw(cairo_t* cr, const Shape& text);

  // Drops the layouts of shapes not in `live` (sorted by id, as Canvas::shapes() is).
  void forget_gone(const std::vector<Shape>& live);
  std::size_t cached() const;

  // No more layouts than this are kept, live or not.
  static constexpr std::size_t kMaxCached = kMaxTextLayouts;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillop
