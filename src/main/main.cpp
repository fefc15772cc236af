// QUILLOP: two birds, one keyboard. Reads the command line, opens the full-screen window,
// puts the game on it and runs the event loop until the window is closed or a quit signal
// (SIGTERM, Ctrl+C) comes.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "main/options.h"
#include "main/window_parts.h"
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

// Answers --help and --version, or a mistaken command line, without opening a window; an
// exit status for those, or nothing when the game is to be played.
std::optional<int> answer(const quillop::Options& options) {
  using quillop::Options;
  switch (options.action) {
    case Options::Action::help: quillop::os::show_answer(quillop::help_text()); return 0;
    case Options::Action::version: quillop::os::show_answer(quillop::version_text()); return 0;
    case Options::Action::bad_argument: {
      std::string text = quillop::bad_argument_text(options.bad_argument);
      text.pop_back();  // the report ends the line itself
      quillop::os::report_startup_problem(text);
      return 2;
    }
    case Options::Action::play: break;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillop;
  const Options options = parse_options(std::vector<std::string>(argv + (argc > 0), argv + argc));
  if (const std::optional<int> status = answer(options)) return *status;

  std::string problem;
  // The renderer's fonts, then the window, joined with the renderer for its canvas and with
  // the best way of presenting and waiting the machine has (window_parts.cpp chooses).
  if (!check_renderer(&problem)) return fail(problem);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(options.windowed, &problem);
  if (!window) return fail(problem);
  if (!join_window_parts(*window, Hovra2Player::text_fonts(), &problem)) return fail(problem);
  // SDL turns SIGTERM and Ctrl+C into a quit; should the loop be held in a wait on a display
  // server that has stopped, the game still ends.
  os::end_soon_after_quit_signals();

  SystemThreads threads;
  SystemRandom random;
  SdlTones& tones = SdlTones::shared();
  Hovra2Player game(*window, Devices{tones, threads, random});
  // Sound is opened once the title is on screen, so that it does not hold up the first frame.
  // Without a sound device, or once it goes away, the game says so once and plays on
  // silently; the next jingle looks for a device again, and the game says once that sound is
  // back, so that the last line about sound always tells how the game sounds now.
  tones.tell([](const std::string& problem) {
    if (problem.empty())
      std::fprintf(stderr, "quillop: sound is back\n");
    else
      std::fprintf(stderr, "quillop: %s; playing on silently\n", problem.c_str());
  });
  window->after(0, [&tones, &window, verbose = options.verbose] {
    const bool sound = tones.open();
    if (verbose)
      std::fprintf(stderr, "quillop: %s, sound %s\n", window->describe().c_str(),
                   sound ? tones.describe().c_str() : "none");
  });

  window->run();
  // The window is closed: the game ends now. Jingle threads still playing are cut off, and
  // the window is left for the system to take away with the process, since SDL, switching
  // it out of full-screen on the way, would wait up to 100 ms for a window manager to answer.
  tones.close();
  std::fflush(nullptr);
  std::_Exit(0);
}
