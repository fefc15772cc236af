// The page's half of the web backend, linked with emcc --js-library: every use of the
// browser's APIs. The C++ half declares these functions in web_page.h, which says what each
// promises; the page calls back through the exported quillop_web_* functions.
//
// Binds: the <canvas id="scene"> of index.html and its 2D context, the document's
// full-screen mode (prefixed where a browser still wants that), setTimeout, keydown,
// resize, devicePixelRatio (through a resolution media query), visibilitychange, the
// canvas's contextrestored, the Gamepad API (navigator.getGamepads, gamepadconnected and
// gamepaddisconnected), Web Audio (AudioContext or webkitAudioContext) and
// crypto.getRandomValues.
//
// Supported: the scene scaled whole into the page, centred on black, at the device's own
// resolution; keys kept from scrolling or moving focus; sound from the first key press on,
// or none, said once in the console. Not supported: pointer and touch input; sound before a
// player's action (browsers forbid it).

mergeInto(LibraryManager.library, {
  $QuillopPage: {
    canvas: null,
    ctx: null,
    measure: null, // a context of its own for laying out texts, never mid-frame
    sceneWidth: 0,
    sceneHeight: 0,
    timer: 0,
    ratio: 1,
    ratioQuery: null,
    colours: {},
    layouts: [null],
    freeLayouts: [],
    audio: null,
    silent: false,
    buffers: [null],
    // Arial where there is Arial; where not, its metric-compatible stand-ins.
    family: 'Arial, "Liberation Sans", Arimo, Helvetica, sans-serif',

    say: function (text) {
      var message = document.getElementById('message');
      if (message) {
        message.textContent = text;
        message.hidden = false;
      }
    },

    colour: function (rgb) {
      var c = QuillopPage.colours[rgb];
      if (!c) {
        c = '#' + (0x1000000 | rgb).toString(16).slice(1);
        QuillopPage.colours[rgb] = c;
      }
      return c;
    },

    fullscreenElement: function () {
      return document.fullscreenElement || document.webkitFullscreenElement || null;
    },

    // The scene scaled whole into the page, aspect kept, centred; its backing store in whole
    // device pixels, so that shapes and texts are drawn at the screen's own resolution.
    relayout: function () {
      var P = QuillopPage, canvas = P.canvas;
      var ratio = window.devicePixelRatio || 1;
      P.ratio = ratio;
      var pageWidth = document.documentElement.clientWidth || window.innerWidth;
      var pageHeight = document.documentElement.clientHeight || window.innerHeight;
      var scale = Math.min(pageWidth / P.sceneWidth, pageHeight / P.sceneHeight);
      var width = Math.max(1, Math.round(P.sceneWidth * scale * ratio));
      var height = Math.max(1, Math.round(P.sceneHeight * scale * ratio));
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      canvas.style.left = Math.round((pageWidth * ratio - width) / 2) / ratio + 'px';
      canvas.style.top = Math.round((pageHeight * ratio - height) / 2) / ratio + 'px';
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      P.watchRatio(ratio);
      _quillop_web_layout(width / P.sceneWidth, height / P.sceneHeight,
                          P.fullscreenElement() ? 1 : 0);
    },

    // A window moved to a screen of another density changes the ratio without resizing.
    watchRatio: function (ratio) {
      var P = QuillopPage;
      if (!window.matchMedia) return;
      if (P.ratioQuery) P.ratioQuery.removeListener(P.relayout);
      P.ratioQuery = window.matchMedia('(resolution: ' + ratio + 'dppx)');
      P.ratioQuery.addListener(P.relayout);
    },

    // Keys that keep their meaning for the browser: with Ctrl, Alt or Meta, Escape (which
    // leaves full-screen), and the function keys but F11, which the game switches itself.
    browsersKey: function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Escape') return true;
      return /^F[0-9]+$/.test(e.key) && e.key !== 'F11';
    },

    onKey: function (e) {
      if (e.isComposing) return;
      if (!QuillopPage.browsersKey(e)) e.preventDefault();
      QuillopPage.followRatio();
      var sp = stackSave();
      _quillop_web_key(allocateUTF8OnStack(e.key || ''), allocateUTF8OnStack(e.code || ''),
                       e.location || 0, e.repeat ? 1 : 0);
      stackRestore(sp);
    },

    // A device pixel ratio changed without a media query noticing (some browsers and their
    // emulations say nothing) is caught at the next event.
    followRatio: function () {
      if ((window.devicePixelRatio || 1) !== QuillopPage.ratio) QuillopPage.relayout();
    },

    fire: function () {
      QuillopPage.timer = 0;
      QuillopPage.followRatio();
      _quillop_web_timer();
    },

    noSound: function (why) {
      var P = QuillopPage;
      if (P.silent) return;
      P.silent = true;
      console.warn('quillop: ' + why + '; playing on silently');
    },
  },

  quillop_page_open__deps: ['$QuillopPage'],
  quillop_page_open: function (widthPtr, heightPtr) {
    var P = QuillopPage;
    var canvas = document.getElementById('scene');
    var ctx = canvas && canvas.getContext ? canvas.getContext('2d', {alpha: false}) : null;
    var measure = ctx ? document.createElement('canvas').getContext('2d') : null;
    if (!ctx || !measure) {
      P.say('This browser cannot draw the game (no 2D canvas).');
      return 0;
    }
    P.canvas = canvas;
    P.ctx = ctx;
    P.measure = measure;
    P.sceneWidth = Math.round(screen.width) || window.innerWidth;
    P.sceneHeight = Math.round(screen.height) || window.innerHeight;
    HEAP32[widthPtr >> 2] = P.sceneWidth;
    HEAP32[heightPtr >> 2] = P.sceneHeight;

    window.addEventListener('keydown', P.onKey, true);
    window.addEventListener('resize', P.relayout);
    document.addEventListener('fullscreenchange', P.relayout);
    document.addEventListener('webkitfullscreenchange', P.relayout);
    document.addEventListener('visibilitychange', function () {
      if (!document.hidden) _quillop_web_shown();
    });
    // A browser may drop a hidden canvas's pixels; they come back blank.
    canvas.addEventListener('contextrestored', function () { _quillop_web_shown(); });
    canvas.tabIndex = 0;
    canvas.focus({preventScroll: true});
    P.relayout();
    return 1;
  },

  quillop_page_set_fullscreen__deps: ['$QuillopPage'],
  quillop_page_set_fullscreen: function (on) {
    var root = document.documentElement, shown = QuillopPage.fullscreenElement();
    var refused = function () {}; // outside a player's action the browser says no; so be it
    try {
      if (on && !shown) {
        if (root.requestFullscreen) {
          var asked = root.requestFullscreen({navigationUI: 'hide'});
          if (asked && asked.catch) asked.catch(refused);
        } else if (root.webkitRequestFullscreen) {
          root.webkitRequestFullscreen();
        }
      } else if (!on && shown) {
        if (document.exitFullscreen) {
          var left = document.exitFullscreen();
          if (left && left.catch) left.catch(refused);
        } else if (document.webkitExitFullscreen) {
          document.webkitExitFullscreen();
        }
      }
    } catch (e) {
      refused();
    }
  },

  quillop_page_fullscreen__deps: ['$QuillopPage'],
  quillop_page_fullscreen: function () {
    return QuillopPage.fullscreenElement() ? 1 : 0;
  },

  quillop_page_set_timer__deps: ['$QuillopPage'],
  quillop_page_set_timer: function (ms) {
    var P = QuillopPage;
    if (P.timer) clearTimeout(P.timer);
    P.timer = setTimeout(P.fire, ms);
  },

  quillop_page_clear_timer__deps: ['$QuillopPage'],
  quillop_page_clear_timer: function () {
    var P = QuillopPage;
    if (P.timer) clearTimeout(P.timer);
    P.timer = 0;
  },

  // Game controllers: only those the browser lays out in its standard mapping, where button
  // n means the same on every controller.
  quillop_page_watch_pads: function () {
    if (!navigator.getGamepads) return;
    var follow = function (plugged) {
      return function (e) {
        var pad = e.gamepad;
        if (pad && pad.mapping === 'standard') _quillop_web_pad(pad.index, plugged);
      };
    };
    window.addEventListener('gamepadconnected', follow(1));
    window.addEventListener('gamepaddisconnected', follow(0));
  },

  quillop_page_read_pads: function (pressedPtr, count) {
    var pads = navigator.getGamepads() || [];
    for (var i = 0; i < count; ++i) {
      var pad = pads[i], bits = -1;
      if (pad && pad.connected !== false) {
        bits = 0;
        for (var b = 0; b < pad.buttons.length && b < 31; ++b) {
          if (pad.buttons[b].pressed) bits |= 1 << b;
        }
      }
      HEAP32[(pressedPtr >> 2) + i] = bits;
    }
  },

  quillop_page_mark_first_frame: function () {
    if (window.performance && performance.mark) performance.mark('quillop-first-frame');
  },

  quillop_draw_begin__deps: ['$QuillopPage'],
  quillop_draw_begin: function (regionsPtr, count, background, sx, sy) {
    var c = QuillopPage.ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    for (var i = 0, j = regionsPtr >> 3; i < count; ++i, j += 4) {
      c.rect(HEAPF64[j], HEAPF64[j + 1], HEAPF64[j + 2] - HEAPF64[j], HEAPF64[j + 3] - HEAPF64[j + 1]);
    }
    c.clip();
    c.fillStyle = QuillopPage.colour(background);
    c.fill();
    c.setTransform(sx, 0, 0, sy, 0, 0);
    c.lineWidth = 1;
    c.lineJoin = 'miter';
    c.strokeStyle = '#000000';
    c.textAlign = 'left';
    c.textBaseline = 'alphabetic';
  },

  quillop_draw_rectangle__deps: ['$QuillopPage'],
  quillop_draw_rectangle: function (x1, y1, x2, y2, fill) {
    var c = QuillopPage.ctx;
    c.fillStyle = QuillopPage.colour(fill);
    c.fillRect(x1, y1, x2 - x1, y2 - y1);
    c.strokeRect(x1, y1, x2 - x1, y2 - y1);
  },

  quillop_draw_oval__deps: ['$QuillopPage'],
  quillop_draw_oval: function (x1, y1, x2, y2, fill) {
    var c = QuillopPage.ctx;
    c.beginPath();
    c.ellipse((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2, 0, 0, 2 * Math.PI);
    c.fillStyle = QuillopPage.colour(fill);
    c.fill();
    c.stroke();
  },

  quillop_draw_text__deps: ['$QuillopPage'],
  quillop_draw_text: function (layout, left, top, fill) {
    var c = QuillopPage.ctx, L = QuillopPage.layouts[layout];
    if (!L) return;
    c.font = L.font;
    c.fillStyle = QuillopPage.colour(fill);
    for (var i = 0; i < L.lines.length; ++i) c.fillText(L.lines[i], left, top + L.baselines[i]);
  },

  quillop_draw_end__deps: ['$QuillopPage'],
  quillop_draw_end: function () {
    QuillopPage.ctx.restore();
  },

  // Each line as tall as the font's ascent and descent, each rounded up to whole pixels, as
  // the desktop's hinted layout sets them (Arial's and its stand-in's: 1854 and 434 of 2048
  // units; browsers round their own figures to the nearest pixel instead); the block as
  // wide as its widest line.
  quillop_text_layout__deps: ['$QuillopPage'],
  quillop_text_layout: function (textPtr, points, bold, outPtr) {
    var P = QuillopPage, c = P.measure;
    var px = points * 96 / 72;
    var font = (bold ? 'bold ' : '') + px + 'px ' + P.family;
    c.font = font;
    var lines = UTF8ToString(textPtr).split('\n');
    var ascent = Math.ceil(px * 1854 / 2048), descent = Math.ceil(px * 434 / 2048);
    var width = 0, metrics = [];
    for (var i = 0; i < lines.length; ++i) {
      var m = c.measureText(lines[i]);
      metrics.push(m);
      width = Math.max(width, m.width);
    }
    var lineHeight = ascent + descent, baselines = [];
    var ink = null;
    for (var k = 0; k < lines.length; ++k) {
      var baseline = k * lineHeight + ascent, mk = metrics[k];
      baselines.push(baseline);
      if (!lines[k].length || mk.actualBoundingBoxRight === undefined) continue;
      var box = [-mk.actualBoundingBoxLeft, baseline - mk.actualBoundingBoxAscent,
                 mk.actualBoundingBoxRight, baseline + mk.actualBoundingBoxDescent];
      ink = ink ? [Math.min(ink[0], box[0]), Math.min(ink[1], box[1]),
                   Math.max(ink[2], box[2]), Math.max(ink[3], box[3])] : box;
    }
    ink = ink || [0, 0, 0, 0];
    var o = outPtr >> 3;
    HEAPF64[o] = width;
    HEAPF64[o + 1] = lines.length * lineHeight;
    for (var n = 0; n < 4; ++n) HEAPF64[o + 2 + n] = ink[n];
    var handle = P.freeLayouts.length ? P.freeLayouts.pop() : P.layouts.length;
    P.layouts[handle] = {font: font, lines: lines, baselines: baselines};
    return handle;
  },

  quillop_text_forget__deps: ['$QuillopPage'],
  quillop_text_forget: function (layout) {
    var P = QuillopPage;
    if (!layout || !P.layouts[layout]) return;
    P.layouts[layout] = null;
    P.freeLayouts.push(layout);
  },

  quillop_audio_start__deps: ['$QuillopPage'],
  quillop_audio_start: function () {
    var P = QuillopPage;
    if (P.silent) return;
    if (!P.audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        P.noSound('no Web Audio in this browser');
        return;
      }
      try {
        P.audio = new Context({sampleRate: 48000, latencyHint: 'interactive'});
      } catch (e) {
        try {
          P.audio = new Context(); // a browser that knows no options
        } catch (e2) {
          P.noSound('the browser refused sound (' + e2.message + ')');
          return;
        }
      }
    }
    if (P.audio.state === 'suspended' && P.audio.resume) {
      var resumed = P.audio.resume();
      if (resumed && resumed.catch) {
        resumed.catch(function (e) { P.noSound('the browser refused sound (' + e.message + ')'); });
      }
    }
  },

  quillop_audio_now__deps: ['$QuillopPage'],
  quillop_audio_now: function () {
    var a = QuillopPage.audio;
    return a && a.state === 'running' ? a.currentTime : -1;
  },

  quillop_audio_buffer__deps: ['$QuillopPage'],
  quillop_audio_buffer: function (samplesPtr, frames, rate) {
    var P = QuillopPage;
    try {
      var buffer = P.audio.createBuffer(1, frames, rate);
      buffer.getChannelData(0).set(HEAPF32.subarray(samplesPtr >> 2, (samplesPtr >> 2) + frames));
      P.buffers.push(buffer);
      return P.buffers.length - 1;
    } catch (e) {
      return 0;
    }
  },

  quillop_audio_play__deps: ['$QuillopPage'],
  quillop_audio_play: function (buffer, when) {
    var a = QuillopPage.audio;
    try {
      var source = a.createBufferSource();
      source.buffer = QuillopPage.buffers[buffer];
      source.connect(a.destination);
      source.start(when);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  quillop_random_word: function () {
    if (window.crypto && crypto.getRandomValues) {
      var word = new Uint32Array(1);
      crypto.getRandomValues(word);
      return word[0];
    }
    return Math.floor(Math.random() * 4294967296);
  },
});
