#include <pango/pangocairo.h>

#include <string>
#include <utility>

#include "platform/cairo/fonts.h"
#include "platform/cairo/renderer.h"

// On Windows Pango finds its fonts through the system's own font lookup, which has Arial.
namespace quillop {

void load_font_configuration() {
  // Nothing to load: the system's font list is always there.
}

bool check_fonts(std::string* problem) {
  auto fail = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* wanted = pango_font_description_from_string(kFontFamily);
  pango_font_description_set_size(wanted, 12 * PANGO_SCALE);
  PangoFont* font = pango_font_map_load_font(map, context, wanted);
  pango_font_description_free(wanted);

  // The system substitutes some font for a family it lacks; what matters is whether it is
  // Arial or its metric-compatible stand-in, since the game's layout was made for those.
  std::string family;
  bool has_arrow = false;
  if (font) {
    // A font the system could not open describes nothing.
    if (PangoFontDescription* found = pango_font_describe(font)) {
      if (const char* name = pango_font_description_get_family(found)) family = name;
      pango_font_description_free(found);
    }
    has_arrow = pango_font_has_char(font, kFontArrow);
    g_object_unref(font);
  }
  g_object_unref(context);
  g_object_unref(map);

  if (family != kFontFamily && family != kFontStandIn) {
    return fail(std::string("no usable font: \"") + kFontFamily + "\" or its stand-in \"" +
                kFontStandIn + "\" not found" +
                (family.empty() ? std::string() : " (found \"" + family + "\" instead)"));
  }
  if (!has_arrow) {
    return fail("no usable font: \"" + family + "\" has no arrow \xE2\x86\x91 (U+2191)");
  }
  if (problem) problem->clear();
  return true;
}

}  // namespace quillop
