// The browser's key presses as the game knows keys: X keysym names, the names the desktop
// build gives the same keys ("space", "Escape", "Up", "w" and "W", "F11", "KP_8", ...).
//
// Binds: nothing; plain C++, so that it runs in the unit tests under Node too. The page hands
// over the three fields of a KeyboardEvent that name a key (key, code, location).
//
// Supported: every key a browser reports, on any keyboard layout (browser_keysym_name says
// how each is named). Not supported: dead keys and keys the browser cannot identify are
// named by their physical key; Shift with digits and punctuation follows the layout, as X
// does ("exclam" for Shift+1), where the desktop build keeps the unshifted key.
#pragma once

#include <string>

namespace quillop {

// One key press as the page's KeyboardEvent describes it.
struct BrowserKey {
  std::string key;   // KeyboardEvent.key: "w", "W", " ", "ArrowUp", "Escape", "F11", ...
  std::string code;  // KeyboardEvent.code: the physical key, "KeyW", "Space", "Numpad8", ...
  int location = 0;  // KeyboardEvent.location: 0 standard, 1 left, 2 right, 3 keypad
};

inline constexpr int kLocationLeft = 1;
inline constexpr int kLocationRight = 2;
inline constexpr int kLocationKeypad = 3;

// The X keysym name of the key; never empty:
//  - letters as the browser gives them: upper case with Shift or Caps Lock ("W"), so the
//    game's W counts either way;
//  - other printable characters by X's names ("exclam", "EuroSign", "adiaeresis"), "U" and
//    the code point in hex where X has none;
//  - the named keys X has a name for: arrows, editing keys, F1-F24, modifiers with their
//    side (Shift_L, Control_R), lock keys, media keys (XF86*);
//  - the keypad as KP_* whatever Num Lock says, never as the keys it looks like;
//  - the game's keys matched by the character they type ("w" wherever the layout puts it,
//    as a French one does on its bottom row), and on a layout that types a letter of another
//    script in W's place (Cyrillic "ц", Greek "ς"), by where the key sits: that key is "w",
//    so that every player can flap;
//  - dead keys and keys the browser cannot identify ("Dead", "Unidentified") by their
//    physical key ("KeyQ" counts as "q", "Space" as "space", others keep the browser's code,
//    e.g. "IntlBackslash"), so that every press is still a key.
std::string browser_keysym_name(const BrowserKey& key);

}  // namespace quillop
