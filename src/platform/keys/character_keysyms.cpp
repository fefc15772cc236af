// Characters to X keysym names: X's ASCII names, its mnemonic names from x_keysym_names.inc,
// else U and the code point. See character_keysyms.h.
#include "platform/keys/character_keysyms.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace quillop {
namespace {

// X's names for the printable ASCII characters, from ' ' on.
// clang-format off
constexpr std::array<const char*, 0x7F - 0x20> kAsciiNames = {
    "space",     "exclam",      "quotedbl",   "numbersign", "dollar",       "percent",
    "ampersand", "apostrophe",  "parenleft",  "parenright", "asterisk",     "plus",
    "comma",     "minus",       "period",     "slash",      "0",            "1",
    "2",         "3",           "4",          "5",          "6",            "7",
    "8",         "9",           "colon",      "semicolon",  "less",         "equal",
    "greater",   "question",    "at",         "A",          "B",            "C",
    "D",         "E",           "F",          "G",          "H",            "I",
    "J",         "K",           "L",          "M",          "N",            "O",
    "P",         "Q",           "R",          "S",          "T",            "U",
    "V",         "W",           "X",          "Y",          "Z",            "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave",      "a",
    "b",         "c",           "d",          "e",          "f",            "g",
    "h",         "i",           "j",          "k",          "l",            "m",
    "n",         "o",           "p",          "q",          "r",            "s",
    "t",         "u",           "v",          "w",          "x",            "y",
    "z",         "braceleft",   "bar",        "braceright", "asciitilde",
};
// clang-format on

// The characters beyond ASCII that X has a mnemonic name for.
struct CharacterName {
  // The only field compared when sorting and searching; keysym is never looked at.
  std::uint32_t code_point;
  const char* keysym;
};
// The included entries must be in ascending code-point order, or the static_assert below fails the
// build. If a code point appears twice, lower_bound finds the first entry.
constexpr CharacterName kCharacterNames[] = {
#include "platform/keys/x_keysym_names.inc"
};
// A strict less-than on code points, shared by the sort check and the search so that both use the
// same order.
constexpr bool by_code_point(const CharacterName& a, const CharacterName& b) {
  return a.code_point < b.code_point;
}
static_assert(std::is_sorted(std::begin(kCharacterNames), std::end(kCharacterNames), by_code_point),
              "character names are looked up by halving");

}  // namespace

// Printable ASCII 0x20 to 0x7E indexes kAsciiNames directly: 'w' is 0x77, and 0x77 - 0x20 = 87,
// which is "w". Control characters and 0x7F go on to the table search.
std::string character_keysym(std::uint32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return kAsciiNames[code_point - 0x20];
  // The probe's keysym is nullptr, since by_code_point only compares code points.
  const auto found = std::lower_bound(std::begin(kCharacterNames), std::end(kCharacterNames),
                                      CharacterName{code_point, nullptr}, by_code_point);
  // lower_bound gives the first entry not below code_point, which is the next higher one when
  // code_point is absent, so the match must be checked.
  if (found != std::end(kCharacterNames) && found->code_point == code_point) return found->keysym;
  // "U", at most eight hex digits of a 32-bit value and the terminator fit in 16 bytes. %04X pads
  // to at least four digits: 0x1F600 gives "U1F600" and 0x80 gives "U0080". The array is copied
  // into the returned std::string before it goes out of scope.
  char text[16];
  std::snprintf(text, sizeof text, "U%04X", static_cast<unsigned>(code_point));
  return text;
}

}  // namespace quillop
