// The page's entropy, for web_random.cpp (declared in web_page.h), linked with emcc
// --js-library.
//
// Binds: crypto.getRandomValues. Supported: a 32-bit word from the browser's cryptographic
// source, or from Math.random where a browser has none. Not supported: anything but a seed
// (the game's numbers come from the shared engine, platform/random).

mergeInto(LibraryManager.library, {
  quillop_random_word: function () {
    if (window.crypto && crypto.getRandomValues) {
      var word = new Uint32Array(1);
      crypto.getRandomValues(word);
      return word[0];
    }
    return Math.floor(Math.random() * 4294967296);
  },
});
