// The command line: --windowed, --verbose, --help and --version, and the texts of the
// answers. See options.h.
#include "main/options.h"

namespace quillop {

// Scans the arguments in order; duplicates are harmless, and an empty list plays with both flags
// false.
Options parse_options(const std::vector<std::string>& arguments) {
  Options options;
  bool help = false;
  bool version = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--windowed") {
      options.windowed = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else {
      // Returns at the first unknown argument, so later ones are never read; flags set before it
      // stay set, e.g. {"--windowed", "-x"} gives bad_argument with windowed true.
      options.action = Options::Action::bad_argument;
      options.bad_argument = argument;
      return options;
    }
  }
  // Help and version are only decided after the loop, so a bad argument anywhere wins over them:
  // {"--help", "--bogus"} reports "--bogus" rather than printing help.
  if (help)
    options.action = Options::Action::help;
  else if (version)
    options.action = Options::Action::version;
  return options;
}

std::string usage_text() {
  return "usage: quillop [--windowed] [--verbose] [--help] [--version]\n";
}

std::string help_text() {
  // Starts from usage_text so the synopsis line stays the same in --help and in error output.
  return usage_text() +
         "\n"
         "Two birds, one keyboard: each player keeps a bird flying through the pipes,\n"
         "and the one that passes more of them wins.\n"
         "\n"
         "Options:\n"
         "  --windowed   start in a resizable window instead of full-screen\n"
         "  --verbose    say on stderr which video driver, presenter, wait, timer and\n"
         "               sound device serve, once the game is on screen\n"
         "  --help       show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "Keys:\n"
         "  any key      leave the title screen\n"
         "  W            player 1 (yellow bird): start the game, then flap\n"
         "  Up           player 2 (red bird): start the game, then flap\n"
         "  Space        set up a fresh game\n"
         "  Escape       leave full-screen\n"
         "  F11          full-screen on and off\n"
         "\n"
         "Game controllers: the first one connected flies the yellow bird, the second\n"
         "the red one. A, B, X or Y flaps, Start sets up a fresh game, Back leaves\n"
         "full-screen.\n";
}

std::string version_text() {
  // QUILLOP_VERSION must expand to a string literal, since it is joined to the neighbouring
  // literals at compile time.
  return "quillop " QUILLOP_VERSION "\n";
}

std::string bad_argument_text(const std::string& argument) {
  // The argument is quoted exactly as given.
  return "quillop: unknown argument '" + argument + "'\n" + usage_text();
}

}  // namespace quillop
