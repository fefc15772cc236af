// The page itself, for web_window.cpp (declared in web_page.h), linked with emcc
// --js-library: where the scene lies in it, full-screen, the focus and its cue, messages.
//
// Binds: <canvas id="scene"> (not its context: web_renderer.js), <p id="cue">, <p id="turn">
// and <p id="message"> of index.html; screen.width/height and screen.orientation
// (window.orientation where there is none); resize, devicePixelRatio (a resolution media
// query), the full-screen mode (prefixed where a browser wants that) and its change,
// visibilitychange, contextrestored, focus and blur, navigator.userActivation, performance.mark.
//
// Supported: the scene scaled whole into the page at the device's own resolution, followed
// as the ratio or the page's size changes; others told where it lies (onLayout: the button);
// full-screen asked for in a player's action, once; a "Click to play" cue while the page
// lacks the keyboard; upright, once touch is used, a line under the scene saying sideways is
// bigger. Not supported: a page without the canvas (C++ says so through quillop_page_say).

mergeInto(LibraryManager.library, {
  $QuillopScreen: {
    canvas: null,
    sceneWidth: 0,
    sceneHeight: 0,
    ratio: 1,
    ratioQuery: null,
    scene: {left: 0, top: 0, width: 0, height: 0, scale: 1},  // CSS px, and CSS px a scene px
    listeners: [],
    touched: false,
    turn: null,

    onLayout: function (listener) {
      QuillopScreen.listeners.push(listener);
    },

    fullscreenElement: function () {
      return document.fullscreenElement || document.webkitFullscreenElement || null;
    },

    // Makes `element`'s font a CSS px smaller at a time, down to `least` px, until what it
    // holds fits inside it.
    shrinkToFit: function (element, least) {
      var size = parseFloat(getComputedStyle(element).fontSize);
      while (size > least && (element.scrollWidth > element.clientWidth ||
                              element.scrollHeight > element.clientHeight)) {
        element.style.fontSize = --size + 'px';
      }
    },

    // The screen's size, the way it is held: screen.width and height, but the long side
    // across where the screen's orientation and the page's own shape both say sideways
    // (iPhones and iPads keep upright's sizes either way up), the short one where both say
    // upright. An orientation the page's shape belies (a headless browser's) is not heeded.
    screenSize: function () {
      var w = Math.round(screen.width) || window.innerWidth;
      var h = Math.round(screen.height) || window.innerHeight;
      var type = screen.orientation && screen.orientation.type;
      var angle = type ? null : window.orientation;
      var sideways = type ? type.indexOf('landscape') === 0
                          : angle === 90 || angle === -90 ? true : angle === 0 || angle === 180 ? false : null;
      var page = QuillopScreen.pageSize();
      if (sideways === null || sideways === (w > h) || w === h || sideways !== (page[0] > page[1])) return [w, h];
      return [h, w];
    },

    pageSize: function () {
      return [document.documentElement.clientWidth || window.innerWidth,
              document.documentElement.clientHeight || window.innerHeight];
    },

    // The scene scaled whole into the page, aspect kept, centred; its backing store in whole
    // device pixels, so that shapes and texts are drawn at the screen's own resolution.
    relayout: function () {
      var S = QuillopScreen, canvas = S.canvas;
      var ratio = window.devicePixelRatio || 1;
      S.ratio = ratio;
      var page = S.pageSize();
      var scale = Math.min(page[0] / S.sceneWidth, page[1] / S.sceneHeight);
      var width = Math.max(1, Math.round(S.sceneWidth * scale * ratio));
      var height = Math.max(1, Math.round(S.sceneHeight * scale * ratio));
      var left = Math.round((page[0] * ratio - width) / 2) / ratio;
      var top = Math.round((page[1] * ratio - height) / 2) / ratio;
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      canvas.style.left = left + 'px';
      canvas.style.top = top + 'px';
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      S.watchRatio(ratio);
      S.scene = {left: left, top: top, width: width / ratio, height: height / ratio, scale: scale};
      S.placeTurn();
      S.listeners.forEach(function (listener) { listener(S.scene); });
      _quillop_web_layout(width / S.sceneWidth, height / S.sceneHeight,
                          S.fullscreenElement() ? 1 : 0);
    },

    // A window moved to a screen of another density changes the ratio without resizing.
    watchRatio: function (ratio) {
      var S = QuillopScreen;
      if (!window.matchMedia) return;
      if (S.ratioQuery) S.ratioQuery.removeListener(S.relayout);
      S.ratioQuery = window.matchMedia('(resolution: ' + ratio + 'dppx)');
      S.ratioQuery.addListener(S.relayout);
    },

    // Upright, once touch is used: one line, centred in the bar under the scene, as large as
    // fits up to its own size. Sideways (no bar tall enough), none.
    placeTurn: function () {
      var S = QuillopScreen, turn = S.turn;
      if (!turn) return;
      var page = S.pageSize(), bar = page[1] - (S.scene.top + S.scene.height);
      var upright = page[1] > page[0] && bar >= 24;
      turn.hidden = !(S.touched && upright);
      if (turn.hidden) return;
      turn.style.fontSize = '';
      S.shrinkToFit(turn, 8);
      var bottom = S.scene.top + S.scene.height;
      turn.style.top = bottom + Math.max(0, (bar - turn.offsetHeight) / 2) + 'px';
    },

    // "Click to play" over the game while the page lacks the keyboard: in another site's
    // frame until it is clicked, or once the player has clicked elsewhere.
    watchFocus: function () {
      var cue = document.getElementById('cue');
      if (!cue) return;
      var update = function () { cue.hidden = document.hasFocus(); };
      window.addEventListener('focus', update);
      window.addEventListener('blur', update);
      update();
    },
  },

  quillop_page_say: function (textPtr) {
    var message = document.getElementById('message');
    if (!message) return;
    message.textContent = UTF8ToString(textPtr);
    message.hidden = false;
  },

  quillop_page_open__deps: ['$QuillopScreen'],
  quillop_page_open: function (widthPtr, heightPtr) {
    var S = QuillopScreen, canvas = document.getElementById('scene');
    if (!canvas) return 0;
    S.canvas = canvas;
    S.turn = document.getElementById('turn');
    var size = S.screenSize();
    HEAP32[widthPtr >> 2] = size[0];
    HEAP32[heightPtr >> 2] = size[1];
    window.addEventListener('resize', S.relayout);
    document.addEventListener('fullscreenchange', S.relayout);
    document.addEventListener('webkitfullscreenchange', S.relayout);
    document.addEventListener('visibilitychange', function () {
      if (!document.hidden) _quillop_web_shown();
    });
    // A browser may drop a hidden canvas's pixels; they come back blank.
    canvas.addEventListener('contextrestored', function () { _quillop_web_shown(); });
    canvas.tabIndex = 0;
    // The keyboard is the game's from the start, but in another site's frame, whose host
    // keeps it until the player clicks the game.
    if (window.self === window.top) canvas.focus({preventScroll: true});
    S.watchFocus();
    return 1;
  },

  quillop_page_screen__deps: ['$QuillopScreen'],
  quillop_page_screen: function (widthPtr, heightPtr) {
    var size = QuillopScreen.screenSize();
    HEAP32[widthPtr >> 2] = size[0];
    HEAP32[heightPtr >> 2] = size[1];
  },

  quillop_page_show_world__deps: ['$QuillopScreen'],
  quillop_page_show_world: function (width, height) {
    QuillopScreen.sceneWidth = width;
    QuillopScreen.sceneHeight = height;
    QuillopScreen.relayout();
  },

  // A device pixel ratio changed without a media query noticing (some browsers and their
  // emulations say nothing) is caught at the next event.
  quillop_page_follow_ratio__deps: ['$QuillopScreen'],
  quillop_page_follow_ratio: function () {
    if ((window.devicePixelRatio || 1) !== QuillopScreen.ratio) QuillopScreen.relayout();
  },

  quillop_page_touched__deps: ['$QuillopScreen'],
  quillop_page_touched: function () {
    QuillopScreen.touched = true;
    QuillopScreen.placeTurn();
  },

  quillop_page_set_fullscreen__deps: ['$QuillopScreen'],
  quillop_page_set_fullscreen: function (on) {
    var root = document.documentElement, shown = QuillopScreen.fullscreenElement();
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

  quillop_page_fullscreen__deps: ['$QuillopScreen'],
  quillop_page_fullscreen: function () {
    return QuillopScreen.fullscreenElement() ? 1 : 0;
  },

  quillop_page_mark_first_frame: function () {
    if (window.performance && performance.mark) performance.mark('quillop-first-frame');
  },
});
