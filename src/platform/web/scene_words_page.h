// The page's live region of the scene's words, as the web renderer calls it.
//
// Binds: the functions of scene_words.js (linked with emcc --js-library), which hold the one
// use of the browser's APIs for it: the <div id="scene-words"> of index.html.
//
// Does: declares them, in C, with what each promises. Not supported: anything but plain
// UTF-8 words (no markup is read from them).
#pragma once

extern "C" {

// Says the words of text `id` (UTF-8, lines split at '\n') in the region, in the order of
// the ids said; a text said already is left as it is.
void quillop_words_say(double id, const char* words);
// Drops text `id` from the region; one not said is no error.
void quillop_words_drop(double id);
}
