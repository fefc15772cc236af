// X keysym names of characters, shared by every backend that turns its keys into the names the
// game compares: X's names for ASCII ("space", "exclam", "a"), its mnemonic names beyond
// ASCII ("adiaeresis", "EuroSign", "Cyrillic_a"), and "U" with the code point in hex where X
// has none. Plain C++: the table is generated from X's own list
// (scripts/generate-keysym-names.py) and needs no X headers at build time.
#pragma once

#include <cstdint>
#include <string>

namespace quillop {

// The keysym name of the character with this Unicode code point, as X names it; the letters
// keep their case ("w" and "W").
std::string character_keysym(std::uint32_t code_point);

}  // namespace quillop
