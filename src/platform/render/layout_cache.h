// The laid-out texts a renderer keeps, the desktop's (Pango) and the page's (Canvas 2D)
// alike: one layout per text shape, so that repainting an unchanged text does not shape it
// again, and where a text paints, for the canvas's damage. Free of any drawing library: the
// layout itself is the renderer's.
//
// - A shape whose words or font change has its layout redone in place.
// - Layouts of shapes that are gone are dropped by forget_gone(), and the cache never holds
//   more than kMaxTextLayouts, live or not: past that the oldest shape's goes first.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/api/canvas.h"

namespace quillop {

// How one text lays out, in pixels. The block is what its lines occupy (the font's line
// heights times the widest line); ink is what the glyphs actually cover, relative to the
// block's top-left corner.
struct TextBlock {
  double width = 0;
  double height = 0;
  Box ink;
  int lines = 0;
  int unknown_glyphs = 0;  // characters no font could show, drawn as boxes
};

// No more layouts than this are kept, live or not.
inline constexpr std::size_t kMaxTextLayouts = 256;

// Anti-aliased glyph edges may reach a pixel or so past their ink.
inline constexpr double kTextMargin = 2.0;

// The block's top-left corner, as an empty box there: the block is centred on the anchor.
inline Box block_corner(const Shape& text, const TextBlock& block) {
  const double left = text.box.x1 - block.width / 2, top = text.box.y1 - block.height / 2;
  return {left, top, left, top};
}

// Where a text shape paints: its block centred on the anchor, joined with its ink, grown by
// a margin for anti-aliasing. What a renderer tells Canvas::set_text_measurer.
inline Box text_extent(const Shape& text, const TextBlock& block) {
  const Box corner = block_corner(text, block);
  const Box whole{corner.x1, corner.y1, corner.x1 + block.width, corner.y1 + block.height};
  return whole.united(block.ink.moved(corner.x1, corner.y1)).grown(kTextMargin);
}

// `Layout` is the renderer's own laid-out text: default-constructible, movable, and letting go
// of what it holds when destroyed.
template <typename Layout>
class LayoutCache {
 public:
  struct Entry {
    std::string text;
    Font font;
    TextBlock block;
    Layout layout;
  };
  // What is new about an entry's words and font when it is to be laid out (both, for a shape
  // seen for the first time).
  struct Changed {
    bool text = true;
    bool font = true;
  };

  // The entry for this shape's current words and font. When they are new or changed,
  // `lay_out(entry, changed)` is called, with the entry's text and font already the shape's,
  // to bring its layout and block up to date.
  template <typename LayOut>
  Entry& find(const Shape& s, LayOut&& lay_out) {
    auto it = entries_.find(s.id);
    Changed changed;
    if (it == entries_.end()) {
      if (entries_.size() >= kMaxTextLayouts) entries_.erase(entries_.begin());
      it = entries_.try_emplace(s.id).first;
    } else {
      changed = {it->second.text != s.text, it->second.font != s.font};
      if (!changed.text && !changed.font) return it->second;
    }
    Entry& e = it->second;
    e.text = s.text;
    e.font = s.font;
    lay_out(e, changed);
    return e;
  }

  // Drops the layouts of shapes not in `live` (sorted by id, as Canvas::shapes() is).
  void forget_gone(const std::vector<Shape>& live) {
    auto shape = live.begin();
    for (auto it = entries_.begin(); it != entries_.end();) {
      while (shape != live.end() && shape->id < it->first) ++shape;
      if (shape != live.end() && shape->id == it->first) {
        ++it;
      } else {
        it = entries_.erase(it);
      }
    }
  }

  std::size_t size() const { return entries_.size(); }

 private:
  std::map<ShapeId, Entry> entries_;  // by id, so the oldest shape comes first
};

}  // namespace quillop
