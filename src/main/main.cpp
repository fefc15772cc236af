// QUILLOP: two birds, one keyboard. Opens the full-screen window, puts the game on it and
// runs the event loop until the window is closed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cairo/renderer.h"
#include "platform/sdl/sdl_tones.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system/os.h"
#include "platform/system/system_devices.h"
#include "shell/hovra2_player.h"

namespace {

int fail(const std::string& problem) {
  quillop::os::report_startup_problem("quillop: " + problem);
  return 1;
}

}  // namespace

int main() {
  using namespace quillop;
  std::string problem;
  if (!check_fonts(&problem)) return fail(problem);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(&problem);
  if (!window) return fail(problem);

  SystemThreads threads;
  SystemRandom random;
  SdlTones& tones = SdlTones::shared();
  Hovra2Player game(*window, Devices{tones, threads, random});
  // Sound is opened once the title is on screen, so that it does not hold up the first frame;
  // without a sound device the game plays on silently.
  window->after(0, [&tones] { tones.open(); });

  window->run();
  // The window is closed: the game ends now. Jingle threads still playing are cut off, and
  // the window is left for the system to take away with the process, since SDL, switching
  // it out of full-screen on the way, would wait up to 100 ms for a window manager to answer.
  tones.close();
  std::fflush(nullptr);
  std::_Exit(0);
}
