// Keeps the ALSA library's own messages off stderr while SDL opens the sound device.
//
// Binds: libasound, through the symbols SDL has already loaded (dlopen of the loaded
// library, nothing linked). Supported: Linux with SDL's ALSA driver. Elsewhere: does nothing.
#pragma once

namespace quillop {

// While it lives, the ALSA library keeps its error messages to itself. Without a sound card,
// SDL's ALSA driver opening the default device makes it print some eight lines about its
// configuration on stderr, where the game says in one line that it plays on silently. Acts
// only on the library SDL has already loaded; elsewhere (another sound driver, another
// system) it does nothing.
class AlsaQuiet {
 public:
  AlsaQuiet();
  ~AlsaQuiet();
  AlsaQuiet(const AlsaQuiet&) = delete;
  AlsaQuiet& operator=(const AlsaQuiet&) = delete;

 private:
  void* library_ = nullptr;
  void* set_handler_ = nullptr;
};

}  // namespace quillop
