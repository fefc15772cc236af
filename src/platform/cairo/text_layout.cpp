// Text layout with Pango at 96 dpi, the fonts looked up through fonts.h; layouts kept in the
// renderers' shared cache, by shape id, redone in place when words or font change.
#include "platform/cairo/text_layout.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <memory>

#include "platform/cairo/fonts.h"
#include "platform/cairo/renderer.h"

namespace quillop {

namespace {

// Texts are laid out for a screen of 96 dots per inch, so a point is 4/3 of a pixel.
constexpr double kDpi = 96.0;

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

struct Unref {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// One text's Pango layout, and where the block's top-left corner lies in the layout's own
// coordinates.
struct PangoText {
  std::unique_ptr<PangoLayout, Unref> layout;
  double logical_x = 0, logical_y = 0;
};

// What a readied font is tried on: letters, digits, punctuation, the arrow and a line break,
// as the game's texts have them.
constexpr const char* kSample = "QUILLOP Press W or \u2191 to START\nP1: 0123456789 Tie!";

}  // namespace

struct TextLayouts::Impl {
  using Entry = LayoutCache<PangoText>::Entry;

  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  LayoutCache<PangoText> cache;

  Impl() {
    load_font_configuration();
    const int threads = running_threads();
    font_map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(font_map);
    pango_cairo_context_set_resolution(context, kDpi);
    // Grey anti-aliasing: colour fringes would show on a surface that is later scaled.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    font_helpers_settled(threads);  // the one the new font map starts
  }

  ~Impl() {
    cache.forget_gone({});  // the layouts before the context they were made in
    g_object_unref(context);
    g_object_unref(font_map);
  }

  static void measure(Entry& e) {
    PangoLayout* layout = e.layout.layout.get();
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    e.layout.logical_x = px(logical.x);
    e.layout.logical_y = px(logical.y);
    e.block.width = px(logical.width);
    e.block.height = px(logical.height);
    const double ix = px(ink.x) - e.layout.logical_x, iy = px(ink.y) - e.layout.logical_y;
    e.block.ink = {ix, iy, ix + px(ink.width), iy + px(ink.height)};
    e.block.lines = pango_layout_get_line_count(layout);
    e.block.unknown_glyphs = pango_layout_get_unknown_glyphs_count(layout);
  }

  // The layout for this shape's current words and font, shaped only when they changed, in
  // place: a new layout only for a shape seen for the first time.
  Entry& entry(const Shape& s) {
    return cache.find(s, [this](Entry& e, LayoutCache<PangoText>::Changed changed) {
      if (!e.layout.layout) {
        e.layout.layout.reset(pango_layout_new(context));
        pango_layout_set_alignment(e.layout.layout.get(), PANGO_ALIGN_LEFT);
      }
      if (changed.font) {
        PangoFontDescription* d = describe(e.font);
        pango_layout_set_font_description(e.layout.layout.get(), d);
        pango_font_description_free(d);
      }
      if (changed.text)
        pango_layout_set_text(e.layout.layout.get(), e.text.c_str(),
                              static_cast<int>(e.text.size()));
      measure(e);
    });
  }
};

TextLayouts::TextLayouts() : impl_(std::make_unique<Impl>()) {}
TextLayouts::~TextLayouts() = default;

// Pango looks a font up the first time it itemizes a text in it, then again for its metrics
// (through a layout of its own, in a context of its own), each lookup on two helper threads.
// Taken a step at a time, each step's helpers gone before the next, no more than two of them
// ever run at once; the layout and drawing that follow find everything made.
void TextLayouts::ready(const Font& font) {
  int threads = running_threads();
  PangoFontDescription* d = describe(font);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_desc_new(d));
  GList* items =
      pango_itemize(impl_->context, kSample, 0, int(std::strlen(kSample)), attrs, nullptr);
  pango_attr_list_unref(attrs);
  font_helpers_settled(threads);
  for (GList* i = items; i; i = i->next) {
    auto* item = static_cast<PangoItem*>(i->data);
    threads = running_threads();
    pango_font_metrics_unref(pango_font_get_metrics(item->analysis.font, item->analysis.language));
    font_helpers_settled(threads);
    pango_item_free(item);
  }
  g_list_free(items);

  // Measured as a text shape is, then drawn, onto pixels of its own that nobody sees.
  threads = running_threads();
  std::unique_ptr<PangoLayout, Unref> layout(pango_layout_new(impl_->context));
  pango_layout_set_font_description(layout.get(), d);
  pango_font_description_free(d);
  pango_layout_set_text(layout.get(), kSample, -1);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout.get(), &ink, &logical);
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(pixels);
  pango_cairo_show_layout(cr, layout.get());
  cairo_destroy(cr);
  cairo_surface_destroy(pixels);
  font_helpers_settled(threads);
}

TextBlock TextLayouts::block(const Shape& text) {
  return impl_->entry(text).block;
}

Box TextLayouts::extent(const Shape& text) {
  return text_extent(text, impl_->entry(text).block);
}

void TextLayouts::draw(cairo_t* cr, const Shape& text) {
  const Impl::Entry& e = impl_->entry(text);
  const Box corner = block_corner(text, e.block);
  cairo_set_source_rgb(cr, text.fill.r / 255.0, text.fill.g / 255.0, text.fill.b / 255.0);
  cairo_move_to(cr, corner.x1 - e.layout.logical_x, corner.y1 - e.layout.logical_y);
  pango_cairo_show_layout(cr, e.layout.layout.get());
}

void TextLayouts::forget_gone(const std::vector<Shape>& live) {
  impl_->cache.forget_gone(live);
}

std::size_t TextLayouts::cached() const {
  return impl_->cache.size();
}

}  // namespace quillop
