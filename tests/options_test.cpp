/*
 * Runs a table of argument lists through parse_options and checks the four fields of each result,
 * then checks the wording of the mistake and help texts. The rows show that a repeated --windowed
 * is accepted and that --version followed by --help gives help. Any unknown argument, even an
 * empty one, makes the whole line bad_argument, with windowed left false and the first mistake
 * named.
 */
#include "main/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

using Action = Options::Action;

// verbose has a default so that only the row that passes --verbose has to spell it out.
struct Case {
  std::vector<std::string> arguments;
  Action action;
  bool windowed;
  // "" when the line has no mistake, but also the name of an empty argument, so only the action
  // tells these two cases apart.
  const char* bad_argument;
  bool verbose = false;
};

TEST(Options, CommandLines) {
  const Case cases[] = {
      {{}, Action::play, false, ""},
      {{"--windowed"}, Action::play, true, ""},
      {{"--windowed", "--windowed"}, Action::play, true, ""},
      {{"--help"}, Action::help, false, ""},
      {{"--version"}, Action::version, false, ""},
      {{"--version", "--help"}, Action::help, false, ""},
      {{"--windowed", "--version"}, Action::version, true, ""},
      {{"--verbose", "--windowed"}, Action::play, true, "", true},
      // Anything else, anywhere on the line, is a mistake that nothing else overrides.
      {{"--fullscreen"}, Action::bad_argument, false, "--fullscreen"},
      {{"--help", "-x"}, Action::bad_argument, false, "-x"},
      {{"-h"}, Action::bad_argument, false, "-h"},
      {{"--Help"}, Action::bad_argument, false, "--Help"},
      {{"--windowed=yes"}, Action::bad_argument, false, "--windowed=yes"},
      {{""}, Action::bad_argument, false, ""},
      {{"two", "mistakes"}, Action::bad_argument, false, "two"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Quoting each argument makes an empty one show up as '' in a failure message.
    for (const std::string& a : c.arguments) line += " '" + a + "'";
    const Options options = parse_options(c.arguments);
    EXPECT_EQ(options.action, c.action) << line;
    EXPECT_EQ(options.windowed, c.windowed) << line;
    EXPECT_EQ(options.bad_argument, c.bad_argument) << line;
    EXPECT_EQ(options.verbose, c.verbose) << line;
  }
}

TEST(Options, MistakeNamesTheArgumentOnOneLineThenTheUsage) {
  // The mistake is one line naming the argument, followed directly by the usage text.
  EXPECT_EQ(bad_argument_text("--fly"), "quillop: unknown argument '--fly'\n" + usage_text());
}

TEST(Options, HelpGivesTheUsageEveryOptionAndTheKeys) {
  const std::string help = help_text();
  // rfind from position 0 can only match at the start, so this checks that the help begins with
  // the usage.
  EXPECT_EQ(help.rfind(usage_text(), 0), 0u) << help;
  for (const char* word : {"--windowed", "--verbose", "--help", "--version", "W ", "Up ", "Space",
                           "Escape", "F11", "Start", "Back"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(help.back(), '\n');
}

}  // namespace
}  // namespace quillop
