// The page's side of the web backend, as the C++ side calls it: the functions of the page's
// JavaScript libraries (linked with emcc --js-library), one browser capability a file, which
// hold every use of the browser's APIs, declared in C with what each promises; and, at the
// end, the quillop_web_* functions by which the page calls back (exported from the module).
//
// Binds: web_page.js (layout, full-screen, focus and its cue, messages), web_keys.js (key
// events), web_fingers.js (Pointer Events, the "New game" button), web_pads.js (the Gamepad
// API), web_timer.js (setTimeout, animation frames), web_renderer.js (the canvas's 2D
// context), scene_words.js (the live region a screen reader reads), web_sound.js (Web
// Audio), web_random.js (crypto.getRandomValues).
//
// Supported: one game per page. Not supported: anything the page would fetch (it fetches
// nothing).
#pragma once

#include <cstdint>

extern "C" {

// The page (web_page.js).

// Finds the page's canvas, reads the screen's size (quillop_page_screen) into `width` and
// `height`, and starts following resizes, full-screen changes, the device pixel ratio, the page's
// focus and the tab's visibility. 0 when there is no canvas.
int quillop_page_open(int* width, int* height);
// The screen's size in CSS pixels, the way it is held now: its long side across when the
// screen says it is held sideways (some browsers keep the sizes of one way up whichever way
// the device is turned).
void quillop_page_screen(int* width, int* height);
// Shows `text` (UTF-8) in the page instead of the game, which cannot start.
void quillop_page_say(const char* text);
// Shows a world of `width` x `height` (see page_world.h) scaled whole into the page.
void quillop_page_show_world(int width, int height);
// Lays the page out again if the device pixel ratio changed unannounced.
void quillop_page_follow_ratio(void);
// Touch is used (a coarse pointer, or a finger): upright, the bar says sideways is bigger.
void quillop_page_touched(void);
// Asks the browser to show the page full-screen (it grants that only during a player's
// action), or to leave full-screen mode. 0 when it could not be asked now (no player's action
// is under way, where the browser can tell), 1 when asked (granted or not) or nothing to do.
int quillop_page_set_fullscreen(int on);
// Whether the page is shown full-screen now.
int quillop_page_fullscreen(void);
// Marks the first frame on the page's performance timeline ("quillop-first-frame").
void quillop_page_mark_first_frame(void);

// Keys (web_keys.js): every keydown reaches quillop_web_key from now on.
void quillop_keys_listen(void);

// Fingers and the button (web_fingers.js).

// Fingers and pens reach quillop_web_finger_*, the button quillop_web_new_game, a click on a
// page without the keyboard quillop_web_action, from now on.
void quillop_fingers_listen(void);
// Whether the primary pointer is coarse (a phone, a tablet).
int quillop_fingers_coarse(void);
// Shows the "New game" button, where it covers no play.
void quillop_button_show(void);
// Keeps the button, in the scene's top-left corner, left of `scene_x` (scene px).
void quillop_button_left_of(double scene_x);

// Game controllers (web_pads.js).

// Starts following the browser's game controllers: each one in the standard mapping plugged
// in or out is announced through quillop_web_pad with its index in navigator.getGamepads().
void quillop_pads_watch(void);
// Reads the buttons of the controllers at indexes 0 to count - 1 into `pressed`: bit n set
// for standard button n held down, -1 for an index with no controller.
void quillop_pads_read(std::int32_t* pressed, int count);

// The timer (web_timer.js).

// One browser timer: `quillop_web_timer` runs once, `ms` whole milliseconds from now, never
// sooner. Setting it again replaces it; clearing it cancels it.
void quillop_timer_set(int ms);
void quillop_timer_clear(void);
// For the next few animation frames, runs at a frame's start the timer the browser holds
// back past its time (as it does once a finger lands).
void quillop_timer_watch_frames(void);

// Drawing (web_renderer.js).

// Finds the canvas's 2D context; 0 when there is none.
int quillop_draw_open(void);
// Starts a frame: the canvas's transform set to `sx`, `sy` device pixels per scene pixel, and
// its drawing clipped to the `count` regions (x1, y1, x2, y2 each, whole device pixels),
// which are filled with `background` (0xRRGGBB).
void quillop_draw_begin(const double* regions, int count, std::uint32_t background, double sx,
                        double sy);
// Shapes in scene pixels, each filled in its colour and outlined 1 pixel wide in black.
void quillop_draw_rectangle(double x1, double y1, double x2, double y2, std::uint32_t fill);
void quillop_draw_oval(double x1, double y1, double x2, double y2, std::uint32_t fill);
// A laid-out text, its block's top-left corner at (left, top).
void quillop_draw_text(int layout, double left, double top, std::uint32_t fill);
// Ends the frame begun above.
void quillop_draw_end(void);

// Texts: lays out `text` (UTF-8, lines split at '\n', left-aligned) in `font` (CSS), its
// lines `line_height` scene px apart, each baseline `ascent` below its line's top. Returns a
// handle and writes into `out`: the block's width and height, then its ink's x1, y1, x2, y2
// relative to the block's top-left corner.
int quillop_text_layout(const char* text, const char* font, double ascent, double line_height,
                        double* out);
void quillop_text_forget(int layout);

// The scene's words (scene_words.js): the live region a screen reader reads, plain UTF-8
// words (no markup is read from them).

// Says the words of text `id` (UTF-8, lines split at '\n') in the region, in the order of
// the ids said; a text said already is left as it is.
void quillop_words_say(double id, const char* words);
// Drops text `id` from the region; one not said is no error.
void quillop_words_drop(double id);

// Sound (web_sound.js).

// Starts the audio (a context at 48,000 frames a second), or resumes one the browser held
// back (suspended, or interrupted by the system), again at every call until it runs; says
// once in the console when there is no sound to be had, and once when a resume is refused.
void quillop_audio_start(void);
// The audio clock in seconds; -1 while it does not run.
double quillop_audio_now(void);
// Has quillop_web_sound_flush called once the page's task running now has ended (however
// often it is asked in that task).
void quillop_audio_at_task_end(void);
// Plays `frames` samples (mono, -1..1) at `rate` as one buffer from `when` on the audio
// clock, in seconds; whether it could be started.
int quillop_audio_play(const float* samples, int frames, int rate, double when);

// Random numbers (web_random.js): fills `words` with `count` words of 32 bits from the
// browser's cryptographic source, for a seed.
void quillop_random_fill(std::uint32_t* words, int count);

// Called by the page.
void quillop_web_key(const char* key, const char* code, int location, int repeat);
void quillop_web_finger_down(int finger, double x);
void quillop_web_finger_up(int finger, int lifted);
void quillop_web_fingers_lost(void);
void quillop_web_action(void);
void quillop_web_new_game(int by_finger);
void quillop_web_timer(void);
void quillop_web_layout(double sx, double sy, int fullscreen);
void quillop_web_shown(void);
void quillop_web_pad(int index, int plugged);
void quillop_web_sound_flush(void);
}
