// The page's key presses named as the desktop names them.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

struct Case {
  BrowserKey key;
  const char* keysym;
};

constexpr int kStandard = 0;

TEST(BrowserKeysymNames, AreXs) {
  const Case cases[] = {
      // The keys the game listens for: W either case, Shift or Caps Lock as the browser
      // already applied them; Space, Escape, Up.
      {{"w", "KeyW", kStandard}, "w"},
      {{"W", "KeyW", kStandard}, "W"},
      {{" ", "Space", kStandard}, "space"},
      {{"Escape", "Escape", kStandard}, "Escape"},
      {{"ArrowUp", "ArrowUp", kStandard}, "Up"},
      {{"ArrowDown", "ArrowDown", kStandard}, "Down"},
      {{"F11", "F11", kStandard}, "F11"},
      {{"F24", "F24", kStandard}, "F24"},
      // Older browsers' names for the same keys.
      {{"Spacebar", "Space", kStandard}, "space"},
      {{"Esc", "Escape", kStandard}, "Escape"},
      {{"Up", "ArrowUp", kStandard}, "Up"},
      // Editing and navigation keys by X's names.
      {{"Enter", "Enter", kStandard}, "Return"},
      {{"Backspace", "Backspace", kStandard}, "BackSpace"},
      {{"PageUp", "PageUp", kStandard}, "Prior"},
      {{"PageDown", "PageDown", kStandard}, "Next"},
      {{"Tab", "Tab", kStandard}, "Tab"},
      // Characters: letters as they are, the rest by X's names, "U" and hex beyond them.
      {{"q", "KeyQ", kStandard}, "q"},
      {{"7", "Digit7", kStandard}, "7"},
      {{"!", "Digit1", kStandard}, "exclam"},
      {{"-", "Minus", kStandard}, "minus"},
      {{"\xC3\xA4", "Quote", kStandard}, "adiaeresis"},
      {{"\xE2\x82\xAC", "KeyE", kStandard}, "EuroSign"},
      {{"\xD0\xB0", "KeyF", kStandard}, "Cyrillic_a"},
      {{"\xE4\xB8\x80", "KeyA", kStandard}, "U4E00"},
      {{"\xF0\x9F\x98\x80", "KeyA", kStandard}, "U1F600"},
      // Modifiers by the side they sit on.
      {{"Shift", "ShiftLeft", kLocationLeft}, "Shift_L"},
      {{"Shift", "ShiftRight", kLocationRight}, "Shift_R"},
      {{"Control", "ControlRight", kLocationRight}, "Control_R"},
      {{"Alt", "AltLeft", kLocationLeft}, "Alt_L"},
      {{"Meta", "MetaLeft", kLocationLeft}, "Super_L"},
      {{"AltGraph", "AltRight", kLocationRight}, "ISO_Level3_Shift"},
      {{"CapsLock", "CapsLock", kStandard}, "Caps_Lock"},
      // The keypad is never the keys it looks like, Num Lock on or off.
      {{"8", "Numpad8", kLocationKeypad}, "KP_8"},
      {{"ArrowUp", "Numpad8", kLocationKeypad}, "KP_Up"},
      {{"Enter", "NumpadEnter", kLocationKeypad}, "KP_Enter"},
      {{".", "NumpadDecimal", kLocationKeypad}, "KP_Decimal"},
      {{"Delete", "NumpadDecimal", kLocationKeypad}, "KP_Delete"},
      {{"+", "NumpadAdd", kLocationKeypad}, "KP_Add"},
      {{"Clear", "Numpad5", kLocationKeypad}, "KP_Begin"},
      // Keys the browser gives no usable value for are named by where they sit.
      {{"Dead", "KeyW", kStandard}, "w"},
      {{"Unidentified", "Digit3", kStandard}, "3"},
      {{"Dead", "Quote", kStandard}, "Quote"},
      {{"Unidentified", "", kStandard}, "VoidSymbol"},
      {{"Unidentified", "Space", kStandard}, "space"},
      {{"Unidentified", "ArrowUp", kStandard}, "Up"},
      {{"", "", kStandard}, "VoidSymbol"},
      // Media keys, and look-alikes of function keys that are none.
      {{"MediaPlayPause", "MediaPlayPause", kStandard}, "XF86AudioPlay"},
      {{"AudioVolumeUp", "AudioVolumeUp", kStandard}, "XF86AudioRaiseVolume"},
      {{"F0", "", kStandard}, "VoidSymbol"},
      {{"F25", "", kStandard}, "VoidSymbol"},
      {{"Fn", "", kStandard}, "VoidSymbol"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_keysym_name(c.key), c.keysym)
        << "key \"" << c.key.key << "\", code \"" << c.key.code << "\", location "
        << c.key.location;
  }
}

// Every layout flaps: W is the key that types w wherever the layout puts it; a layout for
// another script has W's key, and only that one, stand for w. Latin letters are always the
// letters they are.
TEST(BrowserKeysymNames, TheGamesKeysOnEveryLayout) {
  const Case cases[] = {
      // Cyrillic (ЙЦУКЕН), either case, and Greek, in W's place: w.
      {{"\xD1\x86", "KeyW", kStandard}, "w"},
      {{"\xD0\xA6", "KeyW", kStandard}, "w"},
      {{"\xCF\x82", "KeyW", kStandard}, "w"},
      // Other scripts' letters elsewhere keep their names, as the desktop gives them.
      {{"\xD0\xB0", "KeyF", kStandard}, "Cyrillic_a"},
      {{"\xCF\x86", "KeyF", kStandard}, "Greek_phi"},
      // A French layout: w and z swap places, and each key is what it types.
      {{"z", "KeyW", kStandard}, "z"},
      {{"w", "KeyZ", kStandard}, "w"},
      {{"W", "KeyZ", kStandard}, "W"},
      // Latin letters beyond ASCII in W's place are letters of their own (Polish, Welsh).
      {{"\xC5\x82", "KeyW", kStandard}, "lstroke"},
      {{"\xE1\xBA\x83", "KeyW", kStandard}, "wacute"},
      // A symbol there (Dvorak's comma, a Greek layout's ";" on Q) is the symbol.
      {{",", "KeyW", kStandard}, "comma"},
      {{";", "KeyQ", kStandard}, "semicolon"},
      // The game's other keys type the same on every layout.
      {{" ", "Space", kStandard}, "space"},
      {{"ArrowUp", "ArrowUp", kStandard}, "Up"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_keysym_name(c.key), c.keysym)
        << "key \"" << c.key.key << "\", code \"" << c.key.code << "\"";
  }
}

// Control characters are never a key's value in a browser; should one come, it still
// names a key rather than a character.
TEST(BrowserKeysymNames, ControlCharactersNameTheirKey) {
  EXPECT_EQ(browser_keysym_name({"\t", "Tab", kStandard}), "Tab");
  EXPECT_EQ(browser_keysym_name({"\x7F", "Delete", kStandard}), "Delete");
}

}  // namespace
}  // namespace quillop
