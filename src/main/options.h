// The command line the program understands: parsed into Options, and the texts it answers
// with. No system calls, so that it reads the same on every desktop.
#pragma once

#include <string>
#include <vector>

namespace quillop {

// What the command line asks for.
struct Options {
  enum class Action { play, help, version, bad_argument };
  Action action = Action::play;
  bool windowed = false;     // start in the resizable window rather than full-screen
  bool verbose = false;      // say on stderr which video driver, presenter, wait, timer and
                             // sound device serve
  std::string bad_argument;  // the first argument not understood, for bad_argument
};

// Reads the arguments after the program's name. Any argument not understood makes the whole
// command line a mistake; otherwise --help wins over --version, and both over playing.
Options parse_options(const std::vector<std::string>& arguments);

// The one-line synopsis, the full --help text and the --version line, each ending in a
// newline.
std::string usage_text();
std::string help_text();
std::string version_text();
// What a mistaken command line gets on stderr: one line naming the argument, then the usage.
std::string bad_argument_text(const std::string& argument);

}  // namespace quillop
