// The canvas model painted into the page's <canvas> with Canvas 2D.
//
// Binds: the drawing functions of web_renderer.js (web_page.h), and the live region of
// scene_words.js (scene_words_page.h).
//
// Does: repaints only the regions the canvas has damaged (Canvas::take_damage), each grown by
// a device pixel (the anti-aliasing an engine may spread past a shape's coverage), merged as
// on the desktop (platform/render), rounded out to whole device pixels and all of them one
// clip: sky blue beneath, then every shape within a device pixel of them, in drawing order. Ovals
// and rectangles are filled and outlined 1 pixel wide in black; texts are set in their font's
// family (the game's typeface, or its metric-compatible stand-ins: api/typeface.h) at their
// point size at 96 dpi, lines spaced by the typeface's metrics, several lines left-aligned in
// a block centred on the anchor, as the desktop's Pango layout does. It tells the canvas
// how large texts really are, so that their damage covers what they paint. After each frame
// it tells the page's live region the texts that frame shows (scene_words.h).
//
// Supported: any scale from scene pixels to device pixels (the page's size, the device
// pixel ratio), set again whenever either changes; a text's layout kept while its words and
// font stay, in the cache the desktop's renderer keeps its own in. Not supported: colour
// fringes on texts (the browser's grey anti-aliasing is what the desktop uses too), fonts the
// browser does not have (it picks its stand-in), another family's own line spacing (every
// text's lines are spaced by the game's typeface's metrics).
#pragma once

#include <memory>

#include "platform/api/canvas.h"

namespace quillop {

class WebRenderer {
 public:
  // Readies the page's drawing: false when the browser has no 2D canvas to draw on.
  static bool can_draw();
  // Installs its text measurer on the canvas; the canvas must outlive the renderer.
  explicit WebRenderer(Canvas& canvas);
  ~WebRenderer();
  WebRenderer(const WebRenderer&) = delete;
  WebRenderer& operator=(const WebRenderer&) = delete;

  // The device pixels per scene pixel, across and down; the whole scene is repainted next.
  void set_scale(double sx, double sy);
  // Repaints what the canvas has damaged since the last call; how many regions it painted.
  int repaint();

 private:
  struct Layouts;
  Canvas& canvas_;
  std::shared_ptr<Layouts> layouts_;  // shared with the canvas's text measurer
  double sx_ = 1, sy_ = 1;
};

}  // namespace quillop
