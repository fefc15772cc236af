// Quietens ALSA's error handler while it lives: see alsa_quiet.h.
#include "platform/sdl/alsa_quiet.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace quillop {

#ifdef __linux__
namespace {

// ALSA's error handler and the call that installs one (a null handler puts back its own,
// which prints), as <alsa/error.h> declares them; looked up at run time, since SDL loads the
// library itself when it uses it.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaQuiet::AlsaQuiet() {
  library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!library_) return;
  set_handler_ = dlsym(library_, "snd_lib_error_set_handler");
  if (set_handler_) reinterpret_cast<SetErrorHandler>(set_handler_)(say_nothing);
}

AlsaQuiet::~AlsaQuiet() {
  if (set_handler_) reinterpret_cast<SetErrorHandler>(set_handler_)(nullptr);
  if (library_) dlclose(library_);
}
#else
AlsaQuiet::AlsaQuiet() = default;
AlsaQuiet::~AlsaQuiet() = default;
#endif

}  // namespace quillop
