// KeyboardEvent fields to X keysym names: the keypad first, then characters, function keys,
// named keys and modifiers by side, and the physical key last. See web_keys.h.
#include "platform/web/web_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/keys/character_keysyms.h"

namespace quillop {
namespace {

struct Name {
  std::string_view browser;
  const char* x;
};

// The browser's names of keys that are not characters, and X's; a few older browsers'
// names too ("Spacebar", "Esc", "Up").
constexpr Name kNamedKeys[] = {
    {"Enter", "Return"},
    {"Escape", "Escape"},
    {"Esc", "Escape"},
    {"Spacebar", "space"},
    {"Backspace", "BackSpace"},
    {"Tab", "Tab"},
    {"Delete", "Delete"},
    {"Del", "Delete"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"Left", "Left"},
    {"Right", "Right"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "Prior"},
    {"PageDown", "Next"},
    {"Insert", "Insert"},
    {"PrintScreen", "Print"},
    {"ScrollLock", "Scroll_Lock"},
    {"Pause", "Pause"},
    {"CapsLock", "Caps_Lock"},
    {"NumLock", "Num_Lock"},
    {"AltGraph", "ISO_Level3_Shift"},
    {"ContextMenu", "Menu"},
    {"Apps", "Menu"},
    {"Help", "Help"},
    {"Undo", "Undo"},
    {"Redo", "Redo"},
    {"Find", "Find"},
    {"Cancel", "Cancel"},
    {"Execute", "Execute"},
    {"Select", "Select"},
    {"Clear", "Clear"},
    {"Compose", "Multi_key"},
    {"MediaTrackNext", "XF86AudioNext"},
    {"MediaTrackPrevious", "XF86AudioPrev"},
    {"MediaStop", "XF86AudioStop"},
    {"MediaPlayPause", "XF86AudioPlay"},
    {"AudioVolumeMute", "XF86AudioMute"},
    {"AudioVolumeUp", "XF86AudioRaiseVolume"},
    {"AudioVolumeDown", "XF86AudioLowerVolume"},
    {"BrowserHome", "XF86HomePage"},
    {"BrowserBack", "XF86Back"},
    {"BrowserForward", "XF86Forward"},
    {"BrowserStop", "XF86Stop"},
    {"BrowserRefresh", "XF86Refresh"},
    {"BrowserSearch", "XF86Search"},
    {"BrowserFavorites", "XF86Favorites"},
    {"LaunchMail", "XF86Mail"},
    {"LaunchCalculator", "XF86Calculator"},
    {"Eject", "XF86Eject"},
    {"Standby", "XF86Sleep"},
    {"Power", "XF86PowerOff"},
};

// Modifiers, named by the side of the keyboard they sit on.
struct Sided {
  std::string_view browser;
  const char* left;
  const char* right;
};
constexpr Sided kSidedKeys[] = {
    {"Shift", "Shift_L", "Shift_R"}, {"Control", "Control_L", "Control_R"},
    {"Alt", "Alt_L", "Alt_R"},       {"Meta", "Super_L", "Super_R"},
    {"OS", "Super_L", "Super_R"},    {"Super", "Super_L", "Super_R"},
    {"Hyper", "Hyper_L", "Hyper_R"},
};

// The keypad's keys by what the browser calls them, with Num Lock on and off alike.
constexpr Name kKeypadKeys[] = {
    {"0", "KP_0"},
    {"1", "KP_1"},
    {"2", "KP_2"},
    {"3", "KP_3"},
    {"4", "KP_4"},
    {"5", "KP_5"},
    {"6", "KP_6"},
    {"7", "KP_7"},
    {"8", "KP_8"},
    {"9", "KP_9"},
    {".", "KP_Decimal"},
    {",", "KP_Separator"},
    {"+", "KP_Add"},
    {"-", "KP_Subtract"},
    {"*", "KP_Multiply"},
    {"/", "KP_Divide"},
    {"=", "KP_Equal"},
    {"Enter", "KP_Enter"},
    {"ArrowUp", "KP_Up"},
    {"ArrowDown", "KP_Down"},
    {"ArrowLeft", "KP_Left"},
    {"ArrowRight", "KP_Right"},
    {"Home", "KP_Home"},
    {"End", "KP_End"},
    {"PageUp", "KP_Prior"},
    {"PageDown", "KP_Next"},
    {"Insert", "KP_Insert"},
    {"Delete", "KP_Delete"},
    {"Clear", "KP_Begin"},
};

template <std::size_t N>
const char* find_name(const Name (&table)[N], std::string_view browser) {
  for (const Name& n : table) {
    if (n.browser == browser) return n.x;
  }
  return nullptr;
}

// The one code point `text` holds, or nothing when it holds none or several.
std::optional<std::uint32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() != length) return std::nullopt;
  std::uint32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i)
    cp = cp << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

// F1 to F24 are named alike on both sides.
bool is_function_key(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  const std::string_view digits = key.substr(1);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      digits[0] == '0')
    return false;
  const int n = std::stoi(std::string(digits));
  return n >= 1 && n <= 24;
}

// The places of the keys the game reads, named as the keys they carry on a US keyboard.
constexpr Name kGameKeysByPlace[] = {
    {"KeyW", "w"}, {"ArrowUp", "Up"}, {"Space", "space"}, {"Escape", "Escape"}, {"F11", "F11"},
};

// Whether a character is a letter of the Latin script (ASCII's, and those of the Latin
// blocks beyond it: "ä", "ł", "ẃ"); never a letter of another script ("ц", "ς").
bool is_latin_letter(std::uint32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return true;
  if (cp >= 0xC0 && cp <= 0x24F) return cp != 0xD7 && cp != 0xF7;  // but × and ÷
  return (cp >= 0x1E00 && cp <= 0x1EFF) || (cp >= 0x2C60 && cp <= 0x2C7F) ||
         (cp >= 0xA720 && cp <= 0xA7FF) || (cp >= 0xAB30 && cp <= 0xAB6F) ||
         (cp >= 0xFF21 && cp <= 0xFF3A) || (cp >= 0xFF41 && cp <= 0xFF5A);
}

// A key of a layout for another script (Cyrillic, Greek, ...) that sits where one of the
// game's keys is: it is that key, so that a player on any layout can flap.
const char* game_key_of_other_script(std::uint32_t cp, std::string_view code) {
  if (cp < 0x80 || is_latin_letter(cp)) return nullptr;
  return find_name(kGameKeysByPlace, code);
}

// A key the browser gives no usable value for, named by where it sits: the game's keys as
// the keys they are, a letter or digit key by its character, any other by the browser's name
// of its place.
std::string by_physical_key(std::string_view code) {
  if (const char* name = find_name(kGameKeysByPlace, code)) return name;
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return std::string(1, code[5]);
  if (code.empty()) return "VoidSymbol";
  return std::string(code);
}

}  // namespace

std::string browser_keysym_name(const BrowserKey& k) {
  const std::string_view key = k.key;
  if (k.location == kLocationKeypad) {
    if (const char* name = find_name(kKeypadKeys, key)) return name;
  }
  if (const auto cp = single_code_point(key)) {
    // Control characters are no keys of their own; browsers give names for those keys.
    if (const char* name = game_key_of_other_script(*cp, k.code)) return name;
    if (*cp >= 0x20 && *cp != 0x7F) return character_keysym(*cp);
  }
  if (is_function_key(key)) return std::string(key);
  if (const char* name = find_name(kNamedKeys, key)) return name;
  for (const Sided& s : kSidedKeys) {
    if (s.browser == key) return k.location == kLocationRight ? s.right : s.left;
  }
  return by_physical_key(k.code);
}

}  // namespace quillop
