// The page's keyboard, for web_window.cpp (declared in web_page.h), linked with emcc
// --js-library.
//
// Binds: keydown on the window (captured), KeyboardEvent's key, code, location, repeat and
// isComposing.
//
// Supported: every key press handed to C++ by its key and code, held keys' repeats included,
// and kept from scrolling or moving the focus; but the keys that keep their meaning for the
// browser: with Ctrl, Alt or Meta, Escape (which leaves full-screen), the function keys but
// F11, which the game switches itself, and out of full-screen Tab, so that a keyboard player
// can always leave the game. Not supported: key releases (the game needs none), a key typed
// through an input method's composition.

mergeInto(LibraryManager.library, {
  $QuillopKeys__deps: ['$QuillopScreen'],
  $QuillopKeys: {
    browsersKey: function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Escape') return true;
      if (e.key === 'Tab') return !QuillopScreen.fullscreenElement();
      return /^F[0-9]+$/.test(e.key) && e.key !== 'F11';
    },

    onKey: function (e) {
      if (e.isComposing) return;
      if (!QuillopKeys.browsersKey(e)) e.preventDefault();
      var sp = stackSave();
      _quillop_web_key(allocateUTF8OnStack(e.key || ''), allocateUTF8OnStack(e.code || ''),
                       e.location || 0, e.repeat ? 1 : 0);
      stackRestore(sp);
    },
  },

  quillop_keys_listen__deps: ['$QuillopKeys'],
  quillop_keys_listen: function () {
    window.addEventListener('keydown', QuillopKeys.onKey, true);
  },
});
