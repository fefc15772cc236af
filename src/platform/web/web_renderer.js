// The page's drawing and text layout, for web_renderer.cpp (declared in web_page.h), linked
// with emcc --js-library.
//
// Binds: the 2D context of the <canvas id="scene"> (opaque), and a context of a canvas of its
// own for laying out texts, never mid-frame.
//
// Supported: frames clipped to the damaged regions, filled rectangles and ovals outlined 1
// scene pixel wide in black, texts in the CSS font and at the line spacing web_renderer.cpp
// gives (the game's typeface, platform/api/typeface.h), several lines left-aligned; a
// text's width and ink measured by the browser. Not supported: a canvas without a 2D context
// (the page then says so and plays nothing); texts' vertical metrics from the browser (they
// come from C++, as the desktop's are).

mergeInto(LibraryManager.library, {
  $QuillopCanvas: {
    ctx: null,
    measure: null,
    colours: {},
    layouts: [null],
    freeLayouts: [],

    colour: function (rgb) {
      var c = QuillopCanvas.colours[rgb];
      if (!c) {
        c = '#' + (0x1000000 | rgb).toString(16).slice(1);
        QuillopCanvas.colours[rgb] = c;
      }
      return c;
    },
  },

  quillop_draw_open__deps: ['$QuillopCanvas'],
  quillop_draw_open: function () {
    var D = QuillopCanvas, canvas = document.getElementById('scene');
    var ctx = canvas && canvas.getContext ? canvas.getContext('2d', {alpha: false}) : null;
    var measure = ctx ? document.createElement('canvas').getContext('2d') : null;
    if (!ctx || !measure) return 0;
    D.ctx = ctx;
    D.measure = measure;
    return 1;
  },

  quillop_draw_begin__deps: ['$QuillopCanvas'],
  quillop_draw_begin: function (regionsPtr, count, background, sx, sy) {
    var c = QuillopCanvas.ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    for (var i = 0, j = regionsPtr >> 3; i < count; ++i, j += 4) {
      c.rect(HEAPF64[j], HEAPF64[j + 1], HEAPF64[j + 2] - HEAPF64[j], HEAPF64[j + 3] - HEAPF64[j + 1]);
    }
    c.clip();
    c.fillStyle = QuillopCanvas.colour(background);
    c.fill();
    c.setTransform(sx, 0, 0, sy, 0, 0);
    c.lineWidth = 1;
    c.lineJoin = 'miter';
    c.strokeStyle = '#000000';
    c.textAlign = 'left';
    c.textBaseline = 'alphabetic';
  },

  quillop_draw_rectangle__deps: ['$QuillopCanvas'],
  quillop_draw_rectangle: function (x1, y1, x2, y2, fill) {
    var c = QuillopCanvas.ctx;
    c.fillStyle = QuillopCanvas.colour(fill);
    c.fillRect(x1, y1, x2 - x1, y2 - y1);
    c.strokeRect(x1, y1, x2 - x1, y2 - y1);
  },

  quillop_draw_oval__deps: ['$QuillopCanvas'],
  quillop_draw_oval: function (x1, y1, x2, y2, fill) {
    var c = QuillopCanvas.ctx;
    c.beginPath();
    c.ellipse((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2, 0, 0, 2 * Math.PI);
    c.fillStyle = QuillopCanvas.colour(fill);
    c.fill();
    c.stroke();
  },

  quillop_draw_text__deps: ['$QuillopCanvas'],
  quillop_draw_text: function (layout, left, top, fill) {
    var c = QuillopCanvas.ctx, L = QuillopCanvas.layouts[layout];
    if (!L) return;
    c.font = L.font;
    c.fillStyle = QuillopCanvas.colour(fill);
    for (var i = 0; i < L.lines.length; ++i) c.fillText(L.lines[i], left, top + L.baselines[i]);
  },

  quillop_draw_end__deps: ['$QuillopCanvas'],
  quillop_draw_end: function () {
    QuillopCanvas.ctx.restore();
  },

  // The lines `lineHeight` apart, each baseline `ascent` below its line's top, as C++ says;
  // the block as wide as its widest line, its ink as the browser measures it.
  quillop_text_layout__deps: ['$QuillopCanvas'],
  quillop_text_layout: function (textPtr, fontPtr, ascent, lineHeight, outPtr) {
    var D = QuillopCanvas, c = D.measure, font = UTF8ToString(fontPtr);
    c.font = font;
    var lines = UTF8ToString(textPtr).split('\n');
    var width = 0, baselines = [], ink = null;
    for (var k = 0; k < lines.length; ++k) {
      var m = c.measureText(lines[k]), baseline = k * lineHeight + ascent;
      width = Math.max(width, m.width);
      baselines.push(baseline);
      if (!lines[k].length || m.actualBoundingBoxRight === undefined) continue;
      var box = [-m.actualBoundingBoxLeft, baseline - m.actualBoundingBoxAscent,
                 m.actualBoundingBoxRight, baseline + m.actualBoundingBoxDescent];
      ink = ink ? [Math.min(ink[0], box[0]), Math.min(ink[1], box[1]),
                   Math.max(ink[2], box[2]), Math.max(ink[3], box[3])] : box;
    }
    ink = ink || [0, 0, 0, 0];
    var o = outPtr >> 3;
    HEAPF64[o] = width;
    HEAPF64[o + 1] = lines.length * lineHeight;
    for (var n = 0; n < 4; ++n) HEAPF64[o + 2 + n] = ink[n];
    var handle = D.freeLayouts.length ? D.freeLayouts.pop() : D.layouts.length;
    D.layouts[handle] = {font: font, lines: lines, baselines: baselines};
    return handle;
  },

  quillop_text_forget__deps: ['$QuillopCanvas'],
  quillop_text_forget: function (layout) {
    var D = QuillopCanvas;
    if (!layout || !D.layouts[layout]) return;
    D.layouts[layout] = null;
    D.freeLayouts.push(layout);
  },
});
