// The key that switches full-screen mode on and off, the same on every backend: F11, once a
// press however long it is held. For the game it stays a key like any other (it leaves the
// title screen too); the backend switches as well as passing it on.
#pragma once

#include <string_view>

namespace quillop {

// Whether a press of the key named `keysym` (its X name) switches full-screen; `repeat`: the
// press is one of a held key's repeats.
inline bool switches_fullscreen(std::string_view keysym, bool repeat) {
  return keysym == "F11" && !repeat;
}

}  // namespace quillop
