// The page's game controllers, for web_window.cpp (declared in web_page.h), linked with
// emcc --js-library.
//
// Binds: the Gamepad API: navigator.getGamepads, gamepadconnected and gamepaddisconnected.
// Supported: controllers the browser lays out in its standard mapping, where button n means
// the same on every controller, announced as plugged and unplugged, their buttons read as
// bits when C++ polls. Not supported: other mappings, axes, rumble.

mergeInto(LibraryManager.library, {
  quillop_pads_watch: function () {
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

  quillop_pads_read: function (pressedPtr, count) {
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
});
