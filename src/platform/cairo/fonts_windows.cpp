// Windows's side of fonts.h. Pango finds its fonts through the system's own font lookup,
// which has Arial but does not substitute for a family it lacks: a text asked for in Arial
// where there is none (a plain Wine prefix, whose fonts are lent from the host) would show
// every letter as a box. So Arial is asked for as a list that ends in the system's sans-serif.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/cairo/fonts.h"
#include "platform/cairo/renderer.h"

namespace quillop {
namespace {

// What the game's texts hold: letters and digits, and apart the arrow.
constexpr char kLetters[] = "QUILLOP Press Space 0123";
constexpr char kArrow[] = "\xE2\x86\x91";

void drop(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Pango's lookup through DirectWrite cannot describe some fonts a system lists (those Wine
// lends from the host), and says so in dozens of lines on stderr each time it meets them. The
// game says itself, once, what it makes of its fonts.
void quiet_pango() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_log_set_handler("Pango",
                      GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                     G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                      drop, nullptr);
  });
}

// How a text in the game's font comes out: in which face (empty where the system cannot
// describe it), whether every glyph is known, and whether it leaves ink at all.
struct Drawn {
  std::string family;
  bool every_glyph = false;
  bool ink = false;
};

Drawn draw(PangoContext* context, const char* text) {
  Drawn drawn;
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* wanted =
      pango_font_description_from_string(font_families(kFontFamily).c_str());
  pango_font_description_set_size(wanted, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, wanted);
  pango_font_description_free(wanted);
  pango_layout_set_text(layout, text, -1);
  drawn.every_glyph = pango_layout_get_unknown_glyphs_count(layout) == 0;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  PangoFont* font = line && line->runs
                        ? static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font
                        : nullptr;
  if (PangoFontDescription* found = font ? pango_font_describe(font) : nullptr) {
    if (const char* name = pango_font_description_get_family(found)) drawn.family = name;
    pango_font_description_free(found);
  }

  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  const int w = std::max(1, logical.width), h = std::max(1, logical.height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(surface);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; pixels && y < h && !drawn.ink; ++y) {
    for (int x = 0; x < w && !drawn.ink; ++x) drawn.ink = pixels[y * stride + x] != 0;
  }
  cairo_surface_destroy(surface);
  g_object_unref(layout);
  return drawn;
}

// Said once, however often the fonts are checked.
void say_once(const std::string& line) {
  static std::once_flag once;
  std::call_once(once, [&] {
    std::fprintf(stderr, "quillop: %s\n", line.c_str());
    std::fflush(stderr);
  });
}

}  // namespace

void load_font_configuration() {
  // Nothing to load, the system's font list is always there; but Pango is to keep quiet.
  quiet_pango();
}

// Pango on Windows looks fonts up on the calling thread.
int running_threads() {
  return 0;
}

void font_helpers_settled(int) {}

std::string font_families(const std::string& family) {
  if (family != kFontFamily) return family;
  return family + "," + kFontStandIn + ",sans-serif";
}

bool check_fonts(std::string* problem) {
  quiet_pango();
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  const Drawn letters = draw(context, kLetters);
  const Drawn arrow = draw(context, kArrow);
  g_object_unref(context);
  g_object_unref(map);

  if (!letters.every_glyph || !letters.ink) {
    if (problem) *problem = "no usable font: the system has no font that draws the game's texts";
    return false;
  }
  // The game's layout was made for Arial's metrics, which its stand-in shares; a near face is
  // better than no game, though its texts may sit a little wider or narrower.
  if (letters.family != kFontFamily && letters.family != kFontStandIn) {
    const std::string face =
        letters.family.empty() ? "the system's sans-serif" : "\"" + letters.family + "\"";
    say_once(std::string("font \"") + kFontFamily + "\" or its stand-in \"" + kFontStandIn +
             "\" not found; playing on with " + face);
  } else if (!arrow.every_glyph) {
    say_once("font \"" + letters.family +
             "\" has no arrow \xE2\x86\x91 (U+2191), nor has any other; it shows as a box");
  }
  if (problem) problem->clear();
  return true;
}

}  // namespace quillop
