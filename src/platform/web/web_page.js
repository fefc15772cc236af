// The page's half of the web backend, linked with emcc --js-library: every use of the
// browser's APIs. The C++ half declares these functions in web_page.h, which says what each
// promises; the page calls back through the exported quillop_web_* functions.
//
// Binds: the <canvas id="scene">, <button id="new-game"> and <p id="cue"> of index.html and
// the canvas's 2D context, the document's full-screen mode (prefixed where a browser still
// wants that), setTimeout, keydown, Pointer Events, contextmenu, focus and blur, resize,
// devicePixelRatio (through a resolution media query), visibilitychange, the canvas's
// contextrestored, navigator.userActivation where there is one, the Gamepad API
// (navigator.getGamepads, gamepadconnected and gamepaddisconnected), Web Audio (AudioContext
// or webkitAudioContext) and crypto.getRandomValues.
//
// Supported: the scene scaled whole into the page, centred on black, at the device's own
// resolution; keys kept from scrolling or moving focus, but Tab out of full-screen, which
// leaves the game; fingers and pens anywhere on the page as the players' keys, with a "New
// game" button once touch is used, and no scrolling, zooming, selecting or context menu; a
// "Click to play" cue while the page lacks the keyboard (in another site's frame); sound
// from the first key press, tap or click on, or none, said once in the console; game
// controllers of the standard mapping, polled once a tick while one is plugged in. Not
// supported: the mouse as a player's key; sound before a player's action (browsers forbid
// it).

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
    pending: [], // the tones this task has placed, played as one sheet once it ends
    // Arial where there is Arial; where not, its metric-compatible stand-ins.
    family: 'Arial, "Liberation Sans", Arimo, Helvetica, sans-serif',

    say: function (text) {
      var message = document.getElementById('message');
      if (message) {
        message.textContent = text;
        message.hidden = false;
      }
    },

    // The pending tones, each on its own frame of the audio clock, as one buffer and one
    // source from the first of them.
    playSheet: function () {
      var P = QuillopPage, a = P.audio, tones = P.pending;
      P.pending = [];
      if (!a || !tones.length) return;
      var rate = tones[0].buffer.sampleRate, first = Infinity, end = -Infinity;
      tones.forEach(function (t) {
        t.frame = Math.round(t.when * rate);
        first = Math.min(first, t.frame);
        end = Math.max(end, t.frame + t.buffer.length);
      });
      try {
        var sheet = a.createBuffer(1, end - first, rate), out = sheet.getChannelData(0);
        tones.forEach(function (t) {
          var samples = t.buffer.getChannelData(0), at = t.frame - first;
          for (var i = 0; i < samples.length; ++i) out[at + i] += samples[i];
        });
        var source = a.createBufferSource();
        source.buffer = sheet;
        source.connect(a.destination);
        source.start(first / rate);
      } catch (e) {
        console.log('quillop: a jingle could not be played (' + e + ')');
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
      P.placeButton(parseFloat(canvas.style.left), parseFloat(canvas.style.top), scale);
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
    // leaves full-screen), the function keys but F11, which the game switches itself, and
    // out of full-screen Tab, so that a keyboard player can always leave the game.
    browsersKey: function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Escape') return true;
      if (e.key === 'Tab') return !QuillopPage.fullscreenElement();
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

    // A resume refused (the browser's own reasons, a phone's call): said once, and tried
    // again at the next player's action, so that one refusal does not silence the session.
    heldBack: function (e) {
      var P = QuillopPage;
      if (P.saidHeldBack) return;
      P.saidHeldBack = true;
      console.warn('quillop: the browser held the sound back (' + (e && e.message) +
                   '); asking again at the next press');
    },

    // ---- Fingers, the "New game" button and the "Click to play" cue -------------------

    button: null,
    cue: null,
    focusClick: false, // a click has begun on a page without the keyboard

    // Pointer Events on the whole page. A finger or a pen is a player's key by the half of
    // the page it lands on (the rule, shared with the desktop, is the C++ side's), pressed as
    // it lands; browsers count a tap as the player's action only as it ends. The mouse is
    // no player's key: its click gives the page the keyboard and the sound.
    listenForFingers: function () {
      var P = QuillopPage, root = document.documentElement;
      var isFinger = function (e) { return e.pointerType === 'touch' || e.pointerType === 'pen'; };
      document.addEventListener('pointerdown', function (e) {
        if (!isFinger(e)) {
          if (!document.hasFocus()) P.focusClick = true;
          return;
        }
        P.showButton();
        if (e.target === P.button) return;
        P.watchFrames();
        _quillop_web_finger_down(e.pointerId, e.clientX / (root.clientWidth || window.innerWidth));
      });
      document.addEventListener('pointerup', function (e) {
        if (isFinger(e)) _quillop_web_finger_up(e.pointerId, 1);
      });
      document.addEventListener('pointercancel', function (e) {
        if (isFinger(e)) _quillop_web_finger_up(e.pointerId, 0);
      });
      document.addEventListener('click', function (e) {
        if (!P.focusClick || e.target === P.button) return;
        P.focusClick = false;
        P.canvas.focus({preventScroll: true});
        _quillop_web_action();
      });
      // No menu, magnifier or selection on a long press, anywhere on the page (the CSS keeps
      // it from scrolling and zooming).
      document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      document.addEventListener('selectstart', function (e) { e.preventDefault(); });
      var lost = function () { _quillop_web_fingers_lost(); };
      window.addEventListener('blur', lost);
      document.addEventListener('visibilitychange', function () { if (document.hidden) lost(); });

      P.button = document.getElementById('new-game');
      if (P.button) {
        P.button.addEventListener('click', function () {
          P.canvas.focus({preventScroll: true}); // the keys stay the game's
          _quillop_web_new_game();
        });
        // A phone or a tablet shows it from the start; any other screen once it is touched.
        if (window.matchMedia && matchMedia('(pointer: coarse)').matches) P.showButton();
      }
    },

    // Once a finger lands, the browser holds the page's timers back until it has drawn a
    // frame (it readies itself for a scroll), which would put off the tick that moves the
    // flapping bird until after that frame, to be seen only in the next. So in the frames
    // that follow a finger, a tick held back past its time runs at the frame's start, and is
    // drawn into that frame.
    timerDue: 0,       // when the tick armed last is due, on the page's clock
    watchedFrames: 0,  // frames still to look for a tick held back in

    watchFrames: function () {
      var P = QuillopPage;
      if (!window.requestAnimationFrame) return;
      var watching = P.watchedFrames > 0;
      P.watchedFrames = 3;
      if (watching) return;
      var look = function () {
        if (P.timer && performance.now() >= P.timerDue) {
          clearTimeout(P.timer);
          P.fire();
        }
        if (--P.watchedFrames > 0) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    },

    showButton: function () {
      var b = QuillopPage.button;
      if (b && b.hidden) b.hidden = false;
    },

    // The button where it covers no play: in the bar above the scene where there is one (a
    // phone held upright), else in the scene's top-left corner, left of the birds (which fly
    // from 200 scene px on), where only pipes already passed go by.
    placeButton: function (left, top, scale) {
      var b = QuillopPage.button;
      if (!b) return;
      var margin = 8, height = 44;
      var width = Math.max(72, Math.min(140 * scale - margin, 128));
      b.style.width = width + 'px';
      b.style.height = height + 'px';
      b.style.left = left + margin + 'px';
      b.style.top = (top >= height + 2 * margin ? top - height - margin : top + margin) + 'px';
    },

    // "Click to play" over the game while the page lacks the keyboard: in another site's
    // frame until it is clicked, or once the player has clicked elsewhere.
    watchFocus: function () {
      var P = QuillopPage;
      P.cue = document.getElementById('cue');
      if (!P.cue) return;
      var update = function () { P.cue.hidden = document.hasFocus(); };
      window.addEventListener('focus', update);
      window.addEventListener('blur', update);
      update();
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
    HEAP32[widthPtr >> 2] = Math.round(screen.width) || window.innerWidth;
    HEAP32[heightPtr >> 2] = Math.round(screen.height) || window.innerHeight;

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
    // The keyboard is the game's from the start, but in another site's frame, whose host
    // keeps it until the player clicks the game.
    if (window.self === window.top) canvas.focus({preventScroll: true});
    P.listenForFingers();
    P.watchFocus();
    return 1;
  },

  quillop_page_show_world__deps: ['$QuillopPage'],
  quillop_page_show_world: function (width, height) {
    QuillopPage.sceneWidth = width;
    QuillopPage.sceneHeight = height;
    QuillopPage.relayout();
  },

  quillop_page_set_fullscreen__deps: ['$QuillopPage'],
  quillop_page_set_fullscreen: function (on) {
    var root = document.documentElement, shown = QuillopPage.fullscreenElement();
    // Outside a player's action (Escape is none) the browser would say no: not asked now,
    // where the browser tells, so that the next action asks.
    if (on && !shown && navigator.userActivation && !navigator.userActivation.isActive) return 0;
    // A frame its host did not allow full-screen: nothing to ask for, ever.
    var enabled = document.fullscreenEnabled !== undefined ? document.fullscreenEnabled
                                                          : document.webkitFullscreenEnabled;
    if (on && !shown && enabled === false) return 1;
    var refused = function () {}; // the browser said no; so be it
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
    return 1;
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
    P.timerDue = performance.now() + ms;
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
    // Held back until a player's action, or interrupted by the system (Safari's state for a
    // call or another app's sound): resumed alike, at every action until it runs.
    var state = P.audio.state;
    if ((state === 'suspended' || state === 'interrupted') && P.audio.resume) {
      try {
        var resumed = P.audio.resume();
        if (resumed && resumed.catch) resumed.catch(P.heldBack);
      } catch (e) {
        P.heldBack(e);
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
    var P = QuillopPage;
    if (!P.audio || !P.buffers[buffer]) return 0;
    // The tones of one task (a pass of the game's loop: two deaths' jingles, whole) are
    // summed into one sheet and started as one source once the task ends. A browser that
    // gets to a source a little after its time starts it late; one source shifts all of
    // them alike, where a source a tone would leave them apart.
    if (!P.pending.length) {
      var flush = function () { P.playSheet(); };
      if (typeof queueMicrotask === 'function') queueMicrotask(flush);
      else Promise.resolve().then(flush);
    }
    P.pending.push({buffer: P.buffers[buffer], when: when});
    return 1;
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
