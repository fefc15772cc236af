// The scene's words for a screen reader, for web_renderer.cpp (declared in web_page.h),
// linked with emcc --js-library; what is said when is decided in scene_words.h.
//
// Binds: the <div id="scene-words" role="status" aria-live="polite"> of index.html, kept
// out of sight there. It holds one paragraph for each text said, in drawing order, its
// words as drawn and its lines as drawn, each paragraph ending in a line break, so that the
// region's textContent is the texts' lines, one a line.
//
// Supported: any number of texts, said and dropped in any order. Not supported: a page
// without the region (nothing is said; the game plays on).

mergeInto(LibraryManager.library, {
  $QuillopWords: {
    region: null,
    said: {},  // the paragraphs by the id of their text

    // The region, once found; null on a page without one.
    place: function() {
      var W = QuillopWords;
      if (!W.region) W.region = document.getElementById('scene-words');
      return W.region;
    },
  },

  quillop_words_say__deps: ['$QuillopWords'],
  quillop_words_say: function(id, wordsPtr) {
    var W = QuillopWords, region = W.place();
    if (!region || W.said[id]) return;
    var p = document.createElement('p');
    p.textContent = UTF8ToString(wordsPtr) + '\n';
    p.dataset.text = String(id);
    // Before the first paragraph of a later text: the region reads in drawing order.
    var next = null;
    for (var c = region.firstChild; c && !next; c = c.nextSibling) {
      if (c.dataset && Number(c.dataset.text) > id) next = c;
    }
    region.insertBefore(p, next);
    W.said[id] = p;
  },

  quillop_words_drop__deps: ['$QuillopWords'],
  quillop_words_drop: function(id) {
    var W = QuillopWords, p = W.said[id];
    if (!p) return;
    delete W.said[id];
    if (p.parentNode) p.parentNode.removeChild(p);
  },
});
