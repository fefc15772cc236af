// The page's one timer, for web_window.cpp (declared in web_page.h), linked with emcc
// --js-library.
//
// Binds: setTimeout and clearTimeout, performance.now, requestAnimationFrame.
//
// Supported: one timer at a time, in whole milliseconds, calling quillop_web_timer; in the
// frames that follow a finger landing, a tick the browser held back past its time run at the
// frame's start. Once a finger lands, the browser holds the page's timers back until it has
// drawn a frame (it readies itself for a scroll), which would put off the tick that moves the
// flapping bird until after that frame, to be seen only in the next. Not supported: several
// timers (C++ keeps them all in one queue).

mergeInto(LibraryManager.library, {
  $QuillopTimer: {
    timer: 0,
    due: 0,            // when the timer armed last is due, on the page's clock
    watchedFrames: 0,  // frames still to look for a tick held back in

    fire: function () {
      QuillopTimer.timer = 0;
      _quillop_web_timer();
    },
  },

  quillop_timer_set__deps: ['$QuillopTimer'],
  quillop_timer_set: function (ms) {
    var T = QuillopTimer;
    if (T.timer) clearTimeout(T.timer);
    T.timer = setTimeout(T.fire, ms);
    T.due = performance.now() + ms;
  },

  quillop_timer_clear__deps: ['$QuillopTimer'],
  quillop_timer_clear: function () {
    var T = QuillopTimer;
    if (T.timer) clearTimeout(T.timer);
    T.timer = 0;
  },

  quillop_timer_watch_frames__deps: ['$QuillopTimer'],
  quillop_timer_watch_frames: function () {
    var T = QuillopTimer;
    if (!window.requestAnimationFrame) return;
    var watching = T.watchedFrames > 0;
    T.watchedFrames = 3;
    if (watching) return;
    var look = function () {
      if (T.timer && performance.now() >= T.due) {
        clearTimeout(T.timer);
        T.fire();
      }
      if (--T.watchedFrames > 0) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  },
});
