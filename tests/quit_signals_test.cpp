// SIGTERM and SIGINT end the game even while its loop is held in a wait that signals do not
// end (inside the windowing library, on a display server that has stopped answering).
#if !defined(_WIN32)
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/system/os.h"

namespace quillop {
namespace {

// Stands in for the windowing library's handler: it notes that a quit was asked for, which
// a loop held in a wait never gets to see.
void asks_to_quit(int) {
  static const char note[] = "asked to quit\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, note, sizeof note - 1);
}

// A loop held in a wait that no signal ends, for up to 10 s: then the process ends with
// status 3, which no case expects.
[[noreturn]] void held() {
  std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  _exit(3);
}

TEST(QuitSignals, EndTheGameWithStatus0WhileTheLoopIsHeld) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EXIT(
        {
          std::signal(signal, asks_to_quit);
          os::end_soon_after_quit_signals();
          std::raise(signal);
          held();
        },
        testing::ExitedWithCode(0), "asked to quit")
        << "the handler that was there still runs, and the process ends as a clean exit does";
  }
}

TEST(QuitSignals, ASignalNothingHandlesKeepsItsDefault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_DFL);
        os::end_soon_after_quit_signals();
        std::raise(SIGTERM);
        held();
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace quillop
#endif
