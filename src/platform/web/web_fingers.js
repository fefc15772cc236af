// The page's fingers and its "New game" button, for web_window.cpp (declared in
// web_page.h), linked with emcc --js-library.
//
// Binds: Pointer Events (pointerdown, pointerup, pointercancel) and click on the document,
// the <button id="new-game"> of index.html, the (pointer: coarse) media query, contextmenu,
// selectstart, Safari's gesturestart and gesturechange, the window's blur and the document's
// visibilitychange.
//
// Supported: fingers and pens anywhere on the page as the players' keys, by where across
// the page they land (the rule, shared with the desktop, is the C++ side's), pressed as they
// land (browsers count a tap as the player's action only as it ends); no menu, magnifier,
// selection or pinch under a finger (the CSS keeps the page from scrolling and zooming); a
// mouse click on a page without the keyboard giving it the keyboard and the sound; the
// button, shown once C++ says touch is used, at least 44x44 CSS px with its label inside it
// on every screen, where it covers no play. Not supported: the mouse as a player's key.

mergeInto(LibraryManager.library, {
  $QuillopFingers__deps: ['$QuillopScreen'],
  $QuillopFingers: {
    button: null,
    focusClick: false,  // a click has begun on a page without the keyboard
    byFinger: false,    // the button's press began under a finger or a pen
    playLeft: 0,        // scene px: where play begins, C++'s (quillop_button_left_of)
    least: 44,          // CSS px: the least a thumb can press
    widest: 128,        // CSS px: the widest the button grows
    margin: 8,          // CSS px: between the button and the scene's edge

    isFinger: function (e) {
      return e.pointerType === 'touch' || e.pointerType === 'pen';
    },

    // In the bar above the scene where there is one (a phone held upright), else in the
    // scene's top-left corner, left of the birds, where only pipes already passed go by.
    place: function (scene) {
      var F = QuillopFingers, b = F.button;
      if (!b || b.hidden) return;
      var pageWidth = QuillopScreen.pageSize()[0];
      var inBar = scene.top >= F.least + 2 * F.margin;
      var room = inBar ? pageWidth - 2 * F.margin : F.playLeft * scene.scale - 2 * F.margin;
      b.style.left = scene.left + F.margin + 'px';
      b.style.top = (inBar ? scene.top - F.least - F.margin : scene.top + F.margin) + 'px';
      F.fit(b, Math.max(F.least, Math.min(room, F.widest)));
    },

    // The label on one line where the button may grow wide enough for it; else on two lines
    // in the room there is, smaller until it fits.
    fit: function (b, widest) {
      b.style.whiteSpace = 'nowrap';
      b.style.fontSize = '';
      b.style.width = 'auto';
      var natural = Math.ceil(b.getBoundingClientRect().width);
      if (natural <= widest) {
        b.style.width = natural + 'px';
        return;
      }
      b.style.width = widest + 'px';
      b.style.whiteSpace = 'normal';
      QuillopScreen.shrinkToFit(b, 6);
    },
  },

  quillop_fingers_listen__deps: ['$QuillopFingers'],
  quillop_fingers_listen: function () {
    var F = QuillopFingers;
    var canvas = document.getElementById('scene');
    F.button = document.getElementById('new-game');
    document.addEventListener('pointerdown', function (e) {
      if (e.target === F.button) F.byFinger = F.isFinger(e);
      if (!F.isFinger(e)) {
        if (!document.hasFocus()) F.focusClick = true;
        return;
      }
      if (e.target === F.button) return;
      _quillop_web_finger_down(e.pointerId, e.clientX / QuillopScreen.pageSize()[0]);
    });
    document.addEventListener('pointerup', function (e) {
      if (F.isFinger(e)) _quillop_web_finger_up(e.pointerId, 1);
    });
    document.addEventListener('pointercancel', function (e) {
      if (F.isFinger(e)) _quillop_web_finger_up(e.pointerId, 0);
    });
    document.addEventListener('click', function (e) {
      if (!F.focusClick || e.target === F.button) return;
      F.focusClick = false;
      canvas.focus({preventScroll: true});
      _quillop_web_action();
    });
    var refuse = function (e) { e.preventDefault(); };
    document.addEventListener('contextmenu', refuse);
    document.addEventListener('selectstart', refuse);
    document.addEventListener('gesturestart', refuse);
    document.addEventListener('gesturechange', refuse);
    var lost = function () { _quillop_web_fingers_lost(); };
    window.addEventListener('blur', lost);
    document.addEventListener('visibilitychange', function () { if (document.hidden) lost(); });
    if (F.button) {
      F.button.addEventListener('click', function () {
        canvas.focus({preventScroll: true});  // the keys stay the game's
        var byFinger = F.byFinger;
        F.byFinger = false;
        _quillop_web_new_game(byFinger ? 1 : 0);
      });
      QuillopScreen.onLayout(F.place);
    }
  },

  quillop_fingers_coarse: function () {
    return window.matchMedia && matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },

  quillop_button_left_of__deps: ['$QuillopFingers'],
  quillop_button_left_of: function (sceneX) {
    QuillopFingers.playLeft = sceneX;
    QuillopFingers.place(QuillopScreen.scene);
  },

  quillop_button_show__deps: ['$QuillopFingers'],
  quillop_button_show: function () {
    var F = QuillopFingers;
    if (!F.button || !F.button.hidden) return;
    F.button.hidden = false;
    F.place(QuillopScreen.scene);
  },
});
