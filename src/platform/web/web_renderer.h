// The canvas model painted into the page's <canvas> with Canvas 2D, as the desktop paints it.
//
// Binds: the drawing functions of web_renderer.js and the live region of scene_words.js
// (web_page.h); after each frame it tells the region the texts that frame shows
// (scene_words.h).
//
// Supported: any scale from scene pixels to device pixels (the page's size, the device pixel
// ratio), set again whenever either changes; a text's layout kept while its words and font
// stay, in the desktop renderer's cache. Not supported: colour fringes on texts (the
// browser's grey anti-aliasing is the desktop's too), fonts the browser lacks (it picks its
// stand-in), another family's own line spacing (texts are spaced by the game's typeface's).
#pragma once

#include <memory>

#include "platform/api/canvas.h"

namespace quillop {

class WebRenderer {
 public:
  // Readies the page's drawing: false when the browser has no 2D canvas to draw on.
  static bool can_draw();
  // Installs its text measurer on the canvas; the canvas must outlive the renderer. It tells
  // the canvas how large texts really are, so that their damage covers what they paint: set
  // in their font's family (the game's typeface, or its metric-compatible stand-ins:
  // api/typeface.h) at their point size at 96 dpi, lines spaced by the typeface's metrics,
  // several lines left-aligned in a block centred on the anchor, as the desktop's Pango does.
  explicit WebRenderer(Canvas& canvas);
  ~WebRenderer();
  WebRenderer(const WebRenderer&) = delete;
  WebRenderer& operator=(const WebRenderer&) = delete;

  // The device pixels per scene pixel, across and down; the whole scene is repainted next.
  void set_scale(double sx, double sy);
  // Repaints what the canvas has damaged since the last call; how many regions it painted.
  // Each region is grown by a device pixel (the anti-aliasing an engine may spread past a
  // shape's coverage), merged as on the desktop (platform/render), rounded out to whole
  // device pixels, and all are one clip: sky blue beneath, then every shape within a device
  // pixel of them, in drawing order. Ovals and rectangles are filled and outlined 1 pixel
  // wide in black.
  int repaint();

 private:
  struct Layouts;
  Canvas& canvas_;
  std::shared_ptr<Layouts> layouts_;  // shared with the canvas's text measurer
  double sx_ = 1, sy_ = 1;
};

}  // namespace quillop
