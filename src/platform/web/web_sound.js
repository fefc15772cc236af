// The page's sound, for web_sound.cpp (declared in web_page.h), linked with emcc
// --js-library.
//
// Binds: Web Audio (AudioContext, or webkitAudioContext): one context at 48,000 frames a
// second, and per pass of the game's loop one AudioBuffer played by one
// AudioBufferSourceNode straight into the destination; queueMicrotask (or a settled
// Promise) for the end of the task that placed a pass's tones.
//
// Supported: a context started or resumed at every player's action until it runs (browsers
// hold sound back until one, Safari interrupts it for a call); no Web Audio, or sound
// refused, said once in the console, the game playing on silently. Not supported: mixing,
// which C++ does (platform/audio/tone_sheet.h): this file only copies the samples it is
// handed into a buffer and starts it; cutting a started buffer short.

mergeInto(LibraryManager.library, {
  $QuillopSound: {
    audio: null,
    silent: false,
    saidHeldBack: false,
    flushing: false,

    noSound: function (why) {
      var S = QuillopSound;
      if (S.silent) return;
      S.silent = true;
      console.warn('quillop: ' + why + '; playing on silently');
    },

    // A resume refused (the browser's own reasons, a phone's call): said once, and tried
    // again at the next player's action, so that one refusal does not silence the session.
    heldBack: function (e) {
      var S = QuillopSound;
      if (S.saidHeldBack) return;
      S.saidHeldBack = true;
      console.warn('quillop: the browser held the sound back (' + (e && e.message) +
                   '); asking again at the next press');
    },
  },

  quillop_audio_start__deps: ['$QuillopSound'],
  quillop_audio_start: function () {
    var S = QuillopSound;
    if (S.silent) return;
    if (!S.audio) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        S.noSound('no Web Audio in this browser');
        return;
      }
      try {
        S.audio = new Context({sampleRate: 48000, latencyHint: 'interactive'});
      } catch (e) {
        try {
          S.audio = new Context(); // a browser that knows no options
        } catch (e2) {
          S.noSound('the browser refused sound (' + e2.message + ')');
          return;
        }
      }
    }
    // Held back until a player's action, or interrupted by the system (Safari's state for a
    // call or another app's sound): resumed alike, at every action until it runs.
    var state = S.audio.state;
    if ((state === 'suspended' || state === 'interrupted') && S.audio.resume) {
      try {
        var resumed = S.audio.resume();
        if (resumed && resumed.catch) resumed.catch(S.heldBack);
      } catch (e) {
        S.heldBack(e);
      }
    }
  },

  quillop_audio_now__deps: ['$QuillopSound'],
  quillop_audio_now: function () {
    var a = QuillopSound.audio;
    return a && a.state === 'running' ? a.currentTime : -1;
  },

  // Once this task (a pass of the game's loop) ends, C++ hands over the pass's sheet.
  quillop_audio_at_task_end__deps: ['$QuillopSound'],
  quillop_audio_at_task_end: function () {
    var S = QuillopSound;
    if (S.flushing) return;
    S.flushing = true;
    var flush = function () {
      S.flushing = false;
      _quillop_web_sound_flush();
    };
    if (typeof queueMicrotask === 'function') queueMicrotask(flush);
    else Promise.resolve().then(flush);
  },

  quillop_audio_play__deps: ['$QuillopSound'],
  quillop_audio_play: function (samplesPtr, frames, rate, when) {
    var a = QuillopSound.audio;
    if (!a || frames <= 0) return 0;
    try {
      var sheet = a.createBuffer(1, frames, rate);
      sheet.getChannelData(0).set(HEAPF32.subarray(samplesPtr >> 2, (samplesPtr >> 2) + frames));
      var source = a.createBufferSource();
      source.buffer = sheet;
      source.connect(a.destination);
      source.start(when);
      return 1;
    } catch (e) {
      console.log('quillop: a jingle could not be played (' + e + ')');
      return 0;
    }
  },
});
