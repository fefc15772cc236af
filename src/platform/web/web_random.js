// The page's entropy, for main_web.cpp's seed (declared in web_page.h), linked with emcc
// --js-library.
//
// Binds: crypto.getRandomValues. Supported: words from the browser's cryptographic source,
// or from Math.random where a browser has none. Not supported: anything but a seed (the
// game's numbers come from the shared engine, platform/random).

mergeInto(LibraryManager.library, {
  quillop_random_fill: function (wordsPtr, count) {
    var words = new Uint32Array(count);
    if (window.crypto && crypto.getRandomValues) {
      crypto.getRandomValues(words);
    } else {
      for (var i = 0; i < count; ++i) words[i] = Math.floor(Math.random() * 4294967296);
    }
    HEAPU32.set(words, wordsPtr >> 2);
  },
});
