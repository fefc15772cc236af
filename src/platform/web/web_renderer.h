// The canvas model painted into the page's <canvas> with Canvas 2D.
//
// Binds: the drawing functions of web_page.js (web_page.h), and the live region of
// scene_words.js (scene_words_page.h).
//
// Does: repaints only the regions the canvas has damaged (Canvas::take_damage), merged as on
// the desktop (platform/render), each rounded out to whole device pixels and all of them one
// clip: sky blue beneath, then every shape that reaches into them, in drawing order. Ovals
// and rectangles are filled and outlined 1 pixel wide in black; texts are set in "Arial" (or
// its metric-compatible stand-in) at their point size at 96 dpi, several lines left-aligned
// in a block centred on the anchor, as the desktop's Pango layout does. It tells the canvas
// how large texts really are, so that their damage covers what they paint. After each frame
// it tells the page's live region the texts that frame shows (scene_words.h).
//
// Supported: any scale from scene pixels to device pixels (the page's size, the device
// pixel ratio), set again whenever either changes; a text's layout kept while its words and
// font stay, in the cache the desktop's renderer keeps its own in. Not supported: colour
// fringes on texts (the browser's grey anti-aliasing is what the desktop uses too), fonts the
// browser does not have (it picks its stand-in).
#pragma once

#include <memory>

#include "platform/api/canvas.h"

namespace quillop {

class WebRenderer {
 public:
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
