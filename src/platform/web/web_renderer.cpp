// Damaged regions repainted with Canvas 2D: the damage merged into regions, rounded out to
// device pixels and clipped to, the shapes that reach into them drawn in order, and the
// texts' layouts kept per shape. See web_renderer.h.
#include "platform/web/web_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/typeface.h"
#include "platform/render/damage_regions.h"
#include "platform/render/drawable.h"
#include "platform/render/layout_cache.h"
#include "platform/web/scene_words.h"
#include "platform/web/scene_words_page.h"
#include "platform/web/web_page.h"

namespace quillop {

namespace {

// The font as CSS: the text's family, then the stand-ins a browser may have in its place
// (the game's typeface's own, ChromeOS's Arimo and Apple's Helvetica, both made to its
// metrics), then any sans-serif; its size in CSS px, points at 96 dpi.
std::string css_font(const Font& font, double px) {
  std::string families = "\"" + font.family + "\"";
  if (font.family == kGameTypeface.family)
    families += std::string(", \"") + kGameTypeface.stand_in + "\", Arimo, Helvetica";
  char size[32];
  std::snprintf(size, sizeof size, "%.17gpx ", px);
  return (font.bold ? "bold " : "") + std::string(size) + families + ", sans-serif";
}

// A text laid out by the page, known by its handle there; let go of when destroyed.
class PageText {
 public:
  PageText() = default;
  PageText(PageText&& o) noexcept : handle_(std::exchange(o.handle_, 0)) {}
  PageText& operator=(PageText&& o) noexcept {
    std::swap(handle_, o.handle_);
    return *this;
  }
  ~PageText() {
    if (handle_ != 0) quillop_text_forget(handle_);
  }

  // Lays out `text` in `font` anew, letting go of the last layout; its block, as the page
  // measured it.
  TextBlock lay_out(const std::string& text, const Font& font) {
    if (handle_ != 0) quillop_text_forget(handle_);
    // Each line as tall as the typeface's ascent and descent, each rounded up to whole
    // pixels, as the desktop's hinted layout sets them (browsers round their own figures to
    // the nearest pixel instead).
    const double px = font.points * 96.0 / 72.0;
    const Typeface& face = kGameTypeface;
    const double ascent = std::ceil(px * face.ascent / face.units_per_em);
    const double descent = std::ceil(px * face.descent / face.units_per_em);
    double out[6] = {};
    handle_ = quillop_text_layout(text.c_str(), css_font(font, px).c_str(), ascent,
                                  ascent + descent, out);
    TextBlock block;
    block.width = out[0];
    block.height = out[1];
    block.ink = {out[2], out[3], out[4], out[5]};
    return block;
  }
  int handle() const { return handle_; }

 private:
  int handle_ = 0;
};

}  // namespace

// The layouts of the canvas's texts, one per shape, made by the page; and which of the texts
// the page's live region says.
struct WebRenderer::Layouts {
  LayoutCache<PageText> cache;
  SceneWords words;

  LayoutCache<PageText>::Entry& entry(const Shape& s) {
    return cache.find(s, [](LayoutCache<PageText>::Entry& e, LayoutCache<PageText>::Changed) {
      e.block = e.layout.lay_out(e.text, e.font);
    });
  }
};

bool WebRenderer::can_draw() {
  return quillop_draw_open() != 0;
}

WebRenderer::WebRenderer(Canvas& canvas) : canvas_(canvas), layouts_(std::make_shared<Layouts>()) {
  canvas_.set_text_measurer([layouts = layouts_](const Shape& text) {
    layouts->words.measured(text);
    return text_extent(text, layouts->entry(text).block);
  });
}

// A renderer gives way to another canvas's (a duel's game, and back): what it said goes.
WebRenderer::~WebRenderer() {
  for (const SceneWords::Change& c : layouts_->words.shown({})) quillop_words_drop(double(c.id));
}

void WebRenderer::set_scale(double sx, double sy) {
  sx_ = sx;
  sy_ = sy;
  canvas_.damage_all();
}

int WebRenderer::repaint() {
  if (!canvas_.has_damage()) return 0;
  const std::vector<Box> regions =
      merge_damage(canvas_.take_damage(), canvas_.width(), canvas_.height());
  if (regions.empty()) return 0;

  // Each region rounded out to whole device pixels; at a scale that is not whole, those
  // reach a little past the region on the scene, and every shape there is drawn again too.
  std::vector<double> device;
  std::vector<Box> reach;
  device.reserve(regions.size() * 4);
  reach.reserve(regions.size());
  for (const Box& r : regions) {
    const Box d = Box{r.x1 * sx_, r.y1 * sy_, r.x2 * sx_, r.y2 * sy_}.rounded_out();
    device.insert(device.end(), {d.x1, d.y1, d.x2, d.y2});
    reach.push_back({d.x1 / sx_, d.y1 / sy_, d.x2 / sx_, d.y2 / sy_});
  }
  quillop_draw_begin(device.data(), int(regions.size()), canvas_.background().rgb(), sx_, sy_);
  for (const Shape& s : canvas_.shapes()) {
    if (!is_drawn(s)) continue;
    const bool reaches = std::any_of(reach.begin(), reach.end(),
                                     [&](const Box& r) { return r.intersects(s.extent); });
    if (!reaches) continue;
    const Box& b = s.box;
    switch (s.kind) {
      case ShapeKind::rectangle:
        quillop_draw_rectangle(b.x1, b.y1, b.x2, b.y2, s.fill.rgb());
        break;
      case ShapeKind::oval: quillop_draw_oval(b.x1, b.y1, b.x2, b.y2, s.fill.rgb()); break;
      case ShapeKind::text: {
        const auto& e = layouts_->entry(s);
        const Box corner = block_corner(s, e.block);
        quillop_draw_text(e.layout.handle(), corner.x1, corner.y1, s.fill.rgb());
        break;
      }
    }
  }
  quillop_draw_end();
  layouts_->cache.forget_gone(canvas_.shapes());
  for (const SceneWords::Change& c : layouts_->words.shown(canvas_.shapes())) {
    if (c.words) {
      quillop_words_say(double(c.id), c.words->c_str());
    } else {
      quillop_words_drop(double(c.id));
    }
  }
  return int(regions.size());
}

}  // namespace quillop
