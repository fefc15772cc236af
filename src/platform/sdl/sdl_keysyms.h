// SDL's key codes turned into the X keysym names the game compares.
//
// Binds: SDL2's key codes and modifiers (SDL_Keycode, SDL_Keymod); the names come from
// platform/keys.
// Supported: every key SDL knows, with Shift and Caps Lock for letters; keypad keys as KP_*.
// Not supported: what Shift makes of other keys, which depends on the keyboard layout.
#pragma once

#include <cstdint>
#include <string>

namespace quillop {

// The X keysym name of a key press ("w", "W", "space", "Up", "KP_Up", "F1", ...), from
// SDL's key code (an SDL_Keycode) and the modifier state at that moment (SDL_Keymod bits).
// Letters are upper case when exactly one of Shift and Caps Lock is on; other keys ignore
// Shift, since what Shift makes of them depends on the keyboard layout. Keypad keys are
// KP_* and never the same as the keys they look like. Characters beyond ASCII get X's
// mnemonic names ("adiaeresis", "EuroSign", "Cyrillic_a"), or "U" and the code point in hex
// where X has none. Never empty: every key the player presses counts as a key.
std::string keysym_name(std::int32_t keycode, std::uint16_t modifiers);

}  // namespace quillop
