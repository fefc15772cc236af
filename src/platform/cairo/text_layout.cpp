// Text layout with Pango at 96 dpi, the fonts looked up through fonts.h; layouts cached by
// shape id, redone when words or font change.
#include "platform/cairo/text_layout.h"

#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <utility>

#include "platform/cairo/fonts.h"
#include "platform/cairo/renderer.h"

namespace quillop {

namespace {

// Texts are laid out for a screen of 96 dots per inch, so a point is 4/3 of a pixel.
constexpr double kDpi = 96.0;
// Anti-aliased glyph edges may reach a pixel or so past their ink rectangle.
constexpr double kAntialiasMargin = 2.0;

double px(int pango_units) {
  return static_cast<double>(pango_units) / PANGO_SCALE;
}

PangoFontDescription* describe(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  if (!font.family.empty())
    pango_font_description_set_family(d, font_families(font.family).c_str());
  pango_font_description_set_size(d, font.points * PANGO_SCALE);
  pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return d;
}

}  // namespace

struct TextLayouts::Impl {
  struct Entry {
    std::string text;
    Font font;
    PangoLayout* layout = nullptr;
    TextBlock block;
    // Where the block's top-left corner lies in the layout's own coordinates.
    double logical_x = 0, logical_y = 0;
  };

  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  std::map<ShapeId, Entry> entries;  // by id, so the oldest shape comes first

  Impl() {
    load_font_configuration();
    font_map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(font_map);
    pango_cairo_context_set_resolution(context, kDpi);
    // Grey anti-aliasing: colour fringes would show on a surface that is later scaled.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
  }

  ~Impl() {
    for (auto& [id, e] : entries) g_object_unref(e.layout);
    g_object_unref(context);
    g_object_unref(font_map);
  }

  static void measure(Entry& e) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(e.layout, &ink, &logical);
    e.logical_x = px(logical.x);
    e.logical_y = px(logical.y);
    e.block.width = px(logical.width);
    e.block.height = px(logical.height);
    const double ix = px(ink.x) - e.logical_x, iy = px(ink.y) - e.logical_y;
    e.block.ink = {ix, iy, ix + px(ink.width), iy + px(ink.height)};
    e.block.lines = pango_layout_get_line_count(e.layout);
    e.block.unknown_glyphs = pango_layout_get_unknown_glyphs_count(e.layout);
  }

  // The layout for this shape's current words and font, shaped only when they changed.
  Entry& entry(const Shape& s) {
    auto it = entries.find(s.id);
    if (it == entries.end()) {
      if (entries.size() >= kMaxCached) {
        g_object_unref(entries.begin()->second.layout);
        entries.erase(entries.begin());
      }
      it = entries.emplace(s.id, Entry{}).first;
      Entry& e = it->second;
      e.layout = pango_layout_new(context);
      pango_layout_set_alignment(e.layout, PANGO_ALIGN_LEFT);
      e.text = s.text;
      e.font = s.font;
      set_font(e);
      pango_layout_set_text(e.layout, e.text.c_str(), static_cast<int>(e.text.size()));
      measure(e);
      return e;
    }
    Entry& e = it->second;
    bool changed = false;
    if (e.font != s.font) {
      e.font = s.font;
      set_font(e);
      changed = true;
    }
    if (e.text != s.text) {
      e.text = s.text;
      pango_layout_set_text(e.layout, e.text.c_str(), static_cast<int>(e.text.size()));
      changed = true;
    }
    if (changed) measure(e);
    return e;
  }

  static void set_font(Entry& e) {
    PangoFontDescription* d = describe(e.font);
    pango_layout_set_font_description(e.layout, d);
    pango_font_description_free(d);
  }
};

TextLayouts::TextLayouts() : impl_(std::make_unique<Impl>()) {}
TextLayouts::~TextLayouts() = default;

TextBlock TextLayouts::block(const Shape& text) {
  return impl_->entry(text).block;
}

Box TextLayouts::extent(const Shape& text) {
  const TextBlock& b = impl_->entry(text).block;
  const double left = text.box.x1 - b.width / 2, top = text.box.y1 - b.height / 2;
  const Box block{left, top, left + b.width, top + b.height};
  return block.united(b.ink.moved(left, top)).grown(kAntialiasMargin);
}

void TextLayouts::draw(cairo_t* cr, const Shape& text) {
  const Impl::Entry& e = impl_->entry(text);
  cairo_set_source_rgb(cr, text.fill.r / 255.0, text.fill.g / 255.0, text.fill.b / 255.0);
  cairo_move_to(cr, text.box.x1 - e.block.width / 2 - e.logical_x,
                text.box.y1 - e.block.height / 2 - e.logical_y);
  pango_cairo_show_layout(cr, e.layout);
}

void TextLayouts::forget_gone(const std::vector<Shape>& live) {
  auto shape = live.begin();
  for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
    while (shape != live.end() && shape->id < it->first) ++shape;
    if (shape != live.end() && shape->id == it->first) {
      ++it;
    } else {
      g_object_unref(it->second.layout);
      it = impl_->entries.erase(it);
    }
  }
}

std::size_t TextLayouts::cached() const {
  return impl_->entries.size();
}

}  // namespace quillop
