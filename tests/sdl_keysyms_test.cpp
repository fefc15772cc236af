#include "platform/sdl/sdl_keysyms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace quillop {
namespace {

// SDL's key codes and modifier bits are fixed numbers of its ABI: printable keys are their
// character, the others their USB scancode with bit 30 set.
constexpr std::int32_t scancode_key(int scancode) {
  return scancode | (1 << 30);
}
constexpr std::int32_t kUp = scancode_key(82), kDown = scancode_key(81), kLeft = scancode_key(80),
                       kRight = scancode_key(79), kF1 = scancode_key(58), kF12 = scancode_key(69),
                       kKeypad8 = scancode_key(96), kKeypadPeriod = scancode_key(99),
                       kKeypadEnter = scancode_key(88), kLeftShift = scancode_key(225),
                       kRightAlt = scancode_key(230), kCapsLock = scancode_key(57),
                       kNumLock = scancode_key(83), kLeftGui = scancode_key(227),
                       kPageDown = scancode_key(78), kAudioNext = scancode_key(258),
                       kKeypad00 = scancode_key(176), kUnnamedScancode = scancode_key(510);
constexpr std::uint16_t kNone = 0, kLeftShiftHeld = 0x0001, kRightShiftHeld = 0x0002,
                        kCtrlHeld = 0x0040, kNumLockOn = 0x1000, kCapsLockOn = 0x2000;

struct Case {
  std::int32_t keycode;
  std::uint16_t modifiers;
  const char* keysym;
};

TEST(KeysymNames, AreXs) {
  const Case cases[] = {
      // Letters: upper case with exactly one of Shift and Caps Lock.
      Case{'w', kNone, "w"}, Case{'w', kLeftShiftHeld, "W"}, Case{'w', kRightShiftHeld, "W"},
      Case{'w', kCapsLockOn, "W"}, Case{'w', kCapsLockOn | kLeftShiftHeld, "w"},
      Case{'q', kCtrlHeld, "q"},
      // The keys the game listens for, and their neighbours.
      Case{' ', kNone, "space"}, Case{' ', kLeftShiftHeld, "space"}, Case{0x1B, kNone, "Escape"},
      Case{kUp, kNone, "Up"}, Case{kDown, kNone, "Down"}, Case{kLeft, kNone, "Left"},
      Case{kRight, kNumLockOn, "Right"}, Case{'\r', kNone, "Return"}, Case{'\t', kNone, "Tab"},
      Case{'\b', kNone, "BackSpace"}, Case{0x7F, kNone, "Delete"}, Case{kPageDown, kNone, "Next"},
      Case{kF1, kNone, "F1"}, Case{kF12, kNone, "F12"},
      // Digits and punctuation, Shift or not: what Shift makes of them depends on the layout.
      Case{'0', kNone, "0"}, Case{'7', kLeftShiftHeld, "7"}, Case{'-', kNone, "minus"},
      Case{'=', kNone, "equal"}, Case{',', kNone, "comma"}, Case{'.', kNone, "period"},
      Case{'/', kNone, "slash"}, Case{';', kNone, "semicolon"}, Case{'\'', kNone, "apostrophe"},
      Case{'[', kNone, "bracketleft"}, Case{']', kNone, "bracketright"},
      Case{'\\', kNone, "backslash"}, Case{'`', kNone, "grave"},
      // Modifiers are keys too.
      Case{kLeftShift, kLeftShiftHeld, "Shift_L"}, Case{kRightAlt, kNone, "Alt_R"},
      Case{kLeftGui, kNone, "Super_L"}, Case{kCapsLock, kNone, "Caps_Lock"},
      Case{kNumLock, kNone, "Num_Lock"},
      // The keypad is never the keys it looks like; Num Lock picks digits, Shift inverts it.
      Case{kKeypad8, kNone, "KP_Up"}, Case{kKeypad8, kNumLockOn, "KP_8"},
      Case{kKeypad8, kNumLockOn | kLeftShiftHeld, "KP_Up"}, Case{kKeypad8, kLeftShiftHeld, "KP_8"},
      Case{kKeypadPeriod, kNone, "KP_Delete"}, Case{kKeypadPeriod, kNumLockOn, "KP_Decimal"},
      Case{kKeypadEnter, kNone, "KP_Enter"},
      // Characters of other scripts: X's mnemonic names where it has them, else U and hex.
      Case{0xE4, kNone, "adiaeresis"}, Case{0xDF, kNone, "ssharp"}, Case{0xA7, kNone, "section"},
      Case{0x20AC, kNone, "EuroSign"}, Case{0x430, kNone, "Cyrillic_a"},
      Case{0x3BB, kNone, "Greek_lamda"}, Case{0x5D0, kNone, "hebrew_aleph"},
      Case{0x0E01, kNone, "Thai_kokai"}, Case{0x0531, kNone, "Armenian_AYB"},
      Case{0x80, kNone, "U0080"}, Case{0x4E00, kNone, "U4E00"}, Case{0x1F600, kNone, "U1F600"},
      // Keys beyond X's core names still get one.
      Case{kAudioNext, kNone, "XF86AudioNext"}, Case{kKeypad00, kNone, "Keypad_00"},
      Case{kUnnamedScancode, kNone, "0x400001fe"}, Case{0, kNone, "0x0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(keysym_name(c.keycode, c.modifiers), c.keysym)
        << "key code 0x" << std::hex << c.keycode << ", modifiers 0x" << c.modifiers;
  }
}

TEST(KeysymNames, EveryKeyHasOne) {
  std::set<std::int32_t> codes;
  for (int c = 0; c < 0x80; ++c) codes.insert(c);
  for (int sc = 0; sc < 512; ++sc) codes.insert(scancode_key(sc));
  for (std::int32_t code : codes) {
    for (std::uint16_t mod : {kNone, kLeftShiftHeld, kNumLockOn, kCapsLockOn}) {
      const std::string name = keysym_name(code, mod);
      EXPECT_FALSE(name.empty()) << "key code 0x" << std::hex << code;
      EXPECT_EQ(name.find_first_of(" \t\r\n"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace quillop
