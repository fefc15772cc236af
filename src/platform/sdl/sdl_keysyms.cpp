// SDL key codes to X keysym names; characters through platform/keys. See sdl_keysyms.h.
#include "platform/sdl/sdl_keysyms.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/keys/character_keysyms.h"

namespace quillop {
namespace {

// The keypad's digit keys and its decimal point: what they are with Num Lock on, and off.
struct KeypadKey {
  // SDL's key code for this keypad key, compared with the key code keysym_name is given.
  SDL_Keycode code;
  // The name used when exactly one of Num Lock and Shift is on.
  const char* numeric;
  const char* navigation;
};
// keysym_name searches this table one entry at a time, after letters and printable ASCII.
// SDLK_KP_DECIMAL is not in it, so named_key always names that key "KP_Decimal", whatever the Num
// Lock state.
constexpr KeypadKey kKeypadKeys[] = {
    {SDLK_KP_0, "KP_0", "KP_Insert"},
    {SDLK_KP_1, "KP_1", "KP_End"},
    {SDLK_KP_2, "KP_2", "KP_Down"},
    {SDLK_KP_3, "KP_3", "KP_Next"},
    {SDLK_KP_4, "KP_4", "KP_Left"},
    {SDLK_KP_5, "KP_5", "KP_Begin"},
    {SDLK_KP_6, "KP_6", "KP_Right"},
    {SDLK_KP_7, "KP_7", "KP_Home"},
    {SDLK_KP_8, "KP_8", "KP_Up"},
    {SDLK_KP_9, "KP_9", "KP_Prior"},
    {SDLK_KP_PERIOD, "KP_Decimal", "KP_Delete"},
};

// Every other key that X has a name for and SDL a key code.
const char* named_key(SDL_Keycode code) {
  // Gives nullptr for any code it has no entry for, and keysym_name then moves on to its
  // fallbacks. Some codes share a name: RETURN and RETURN2, APPLICATION and MENU, and AUDIOMUTE
  // and MUTE.
  switch (code) {
    case SDLK_RETURN: return "Return";
    case SDLK_RETURN2: return "Return";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_BACKSPACE: return "BackSpace";
    case SDLK_TAB: return "Tab";
    case SDLK_DELETE: return "Delete";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    // In X, Page Up is named "Prior" and Page Down "Next".
    case SDLK_PAGEUP: return "Prior";
    case SDLK_PAGEDOWN: return "Next";
    case SDLK_INSERT: return "Insert";
    case SDLK_PRINTSCREEN: return "Print";
    case SDLK_SCROLLLOCK: return "Scroll_Lock";
    case SDLK_PAUSE: return "Pause";
    case SDLK_CAPSLOCK: return "Caps_Lock";
    case SDLK_NUMLOCKCLEAR: return "Num_Lock";
    case SDLK_LSHIFT: return "Shift_L";
    case SDLK_RSHIFT: return "Shift_R";
    case SDLK_LCTRL: return "Control_L";
    case SDLK_RCTRL: return "Control_R";
    case SDLK_LALT: return "Alt_L";
    case SDLK_RALT: return "Alt_R";
    case SDLK_LGUI: return "Super_L";
    case SDLK_RGUI: return "Super_R";
    case SDLK_MODE: return "ISO_Level3_Shift";
    case SDLK_APPLICATION: return "Menu";
    case SDLK_MENU: return "Menu";
    case SDLK_HELP: return "Help";
    case SDLK_UNDO: return "Undo";
    case SDLK_AGAIN: return "Redo";
    case SDLK_FIND: return "Find";
    case SDLK_CANCEL: return "Cancel";
    case SDLK_EXECUTE: return "Execute";
    case SDLK_SELECT: return "Select";
    case SDLK_CLEAR: return "Clear";
    case SDLK_SYSREQ: return "Sys_Req";
    case SDLK_KP_DIVIDE: return "KP_Divide";
    case SDLK_KP_MULTIPLY: return "KP_Multiply";
    case SDLK_KP_MINUS: return "KP_Subtract";
    case SDLK_KP_PLUS: return "KP_Add";
    case SDLK_KP_ENTER: return "KP_Enter";
    case SDLK_KP_EQUALS: return "KP_Equal";
    case SDLK_KP_COMMA: return "KP_Separator";
    case SDLK_KP_DECIMAL: return "KP_Decimal";
    case SDLK_KP_SPACE: return "KP_Space";
    case SDLK_KP_TAB: return "KP_Tab";
    case SDLK_AUDIONEXT: return "XF86AudioNext";
    case SDLK_AUDIOPREV: return "XF86AudioPrev";
    case SDLK_AUDIOSTOP: return "XF86AudioStop";
    case SDLK_AUDIOPLAY: return "XF86AudioPlay";
    case SDLK_AUDIOMUTE: return "XF86AudioMute";
    case SDLK_MUTE: return "XF86AudioMute";
    case SDLK_VOLUMEUP: return "XF86AudioRaiseVolume";
    case SDLK_VOLUMEDOWN: return "XF86AudioLowerVolume";
    case SDLK_WWW: return "XF86WWW";
    case SDLK_MAIL: return "XF86Mail";
    case SDLK_CALCULATOR: return "XF86Calculator";
    case SDLK_COMPUTER: return "XF86MyComputer";
    case SDLK_AC_SEARCH: return "XF86Search";
    case SDLK_AC_HOME: return "XF86HomePage";
    case SDLK_AC_BACK: return "XF86Back";
    case SDLK_AC_FORWARD: return "XF86Forward";
    case SDLK_AC_STOP: return "XF86Stop";
    case SDLK_AC_REFRESH: return "XF86Refresh";
    case SDLK_AC_BOOKMARKS: return "XF86Favorites";
    case SDLK_BRIGHTNESSDOWN: return "XF86MonBrightnessDown";
    case SDLK_BRIGHTNESSUP: return "XF86MonBrightnessUp";
    case SDLK_EJECT: return "XF86Eject";
    case SDLK_SLEEP: return "XF86Sleep";
    case SDLK_POWER: return "XF86PowerOff";
    default: return nullptr;
  }
}

// snprintf cuts the text short rather than writing past the 16 bytes. The longest result, "0x" and
// eight hex digits, needs 11 bytes with the terminator.
std::string formatted(std::uint32_t value, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

}  // namespace

// Tries each case in a fixed order: letters, printable ASCII, the keypad table, function keys,
// named keys, other characters, and last SDL's own key name.
std::string keysym_name(std::int32_t keycode, std::uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;

  // Upper case only when Shift and Caps Lock differ: 'w' with Shift alone gives "W", but with Caps
  // Lock on as well it gives "w".
  if (keycode >= 'a' && keycode <= 'z') {
    const bool caps = (modifiers & KMOD_CAPS) != 0;
    const char letter = static_cast<char>(keycode);
    return std::string(1, shift != caps ? static_cast<char>(letter - 'a' + 'A') : letter);
  }
  // The other printable ASCII codes, space through '~', are named by character_keysym.
  if (keycode >= 0x20 && keycode < 0x7F) return character_keysym(std::uint32_t(keycode));

  // SDL's keypad codes carry SDLK_SCANCODE_MASK, so they never fall in the ASCII ranges above.
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.code == keycode) {
      // As in X, Shift turns a Num Lock keypad back into the navigation keys and vice versa.
      const bool num_lock = (modifiers & KMOD_NUM) != 0;
      // Example: Num Lock on and no Shift gives true != false, so "KP_1"; add Shift and it gives
      // "KP_End".
      return num_lock != shift ? key.numeric : key.navigation;
    }
  }
  // Each range is contiguous in SDL but the two ranges are not adjacent, so each is checked on its
  // own: SDLK_F5 - SDLK_F1 + 1 = 5 gives "F5".
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return formatted(keycode - SDLK_F1 + 1, "F%u");
  if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return formatted(keycode - SDLK_F13 + 13, "F%u");
  if (const char* name = named_key(keycode)) return name;

  const auto code = static_cast<std::uint32_t>(keycode);
  // Codes without the scancode mask are characters. Those from 0x80 up to Unicode's last code
  // point go to character_keysym, and any other code, such as 0x01, comes out as hex, "0x1".
  if ((code & SDLK_SCANCODE_MASK) == 0) {
    // Characters of other scripts by X's mnemonic name where it has one ("adiaeresis",
    // "Cyrillic_a"); the others, as X names them, U followed by the code point.
    if (code > 0x7F && code <= 0x10FFFF) return character_keysym(code);
    return formatted(code, "0x%x");
  }

  // Scancode-based keys not named above take SDL's key name with spaces turned into underscores.
  // An empty name falls back to hex, so the result is never empty.
  std::string name = SDL_GetKeyName(keycode);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name.empty() ? formatted(code, "0x%x") : name;
}

}  // namespace quillop
