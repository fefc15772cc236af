// Linux's side of os.h: timer slack for precise sleeps, a bound on how long a quit signal
// may take to end the game, the video drivers to try, and how a start-up problem reaches the
// player (stderr).
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/system/os.h"

namespace quillop::os {
namespace {

// How long a quit signal leaves the loop to end the game itself: short of a second by what
// a busy machine may take to run the timer's handler and take the process away.
constexpr long kQuitGraceNs = 800'000'000;
constexpr int kQuitSignals[] = {SIGINT, SIGTERM};

// What each quit signal's handler was before (in the order of kQuitSignals); the timer that
// ends the process once the grace is over, and whether it is set going. Only the first quit
// signal starts it, so that more of them do not put the end off.
struct sigaction handled_before[2];
timer_t grace_timer;
volatile std::sig_atomic_t grace_started = 0;

void end_now(int) {
  _exit(0);
}

// The signal goes on to the handler that was there before, which may put itself back in
// this one's place (SDL's does): the grace has started by then, and that is all this is for.
void on_quit_signal(int signal, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (!grace_started) {
    grace_started = 1;
    itimerspec grace{};
    grace.it_value.tv_nsec = kQuitGraceNs;
    timer_settime(grace_timer, 0, &grace, nullptr);
  }
  const struct sigaction& before = handled_before[signal == kQuitSignals[0] ? 0 : 1];
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(signal, info, context);
  } else {
    before.sa_handler(signal);
  }
  errno = saved_errno;
}

}  // namespace

PreciseWaits::PreciseWaits() {
  // Linux lets a sleeping thread oversleep by 50 us by default to batch wake-ups; the
  // game's ticks want to start on time, so this thread asks for 1 us.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
}

PreciseWaits::~PreciseWaits() = default;

void PreciseWaits::sleep_until(Clock::time_point deadline) {
  // The kernel wakes the thread shortly after the deadline, never before it.
  while (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

const char* PreciseWaits::how() const {
  return "timer slack of 1 us";
}

void end_soon_after_quit_signals() {
  // The grace's end comes as SIGALRM, which nothing else in the game uses.
  struct sigaction end {};
  end.sa_handler = end_now;
  sigemptyset(&end.sa_mask);
  sigevent at_end{};
  at_end.sigev_notify = SIGEV_SIGNAL;
  at_end.sigev_signo = SIGALRM;
  if (sigaction(SIGALRM, &end, nullptr) != 0 ||
      timer_create(CLOCK_MONOTONIC, &at_end, &grace_timer) != 0)
    return;
  for (int i = 0; i < 2; ++i) {
    struct sigaction before;
    if (sigaction(kQuitSignals[i], nullptr, &before) != 0) continue;
    const bool handled = (before.sa_flags & SA_SIGINFO) ||
                         (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN);
    // Left to its default where nothing turns it into a quit, and never passed on to itself.
    if (!handled || ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction == on_quit_signal))
      continue;
    handled_before[i] = before;
    struct sigaction mine = before;
    mine.sa_flags = (before.sa_flags | SA_SIGINFO) & ~SA_RESETHAND;
    mine.sa_sigaction = on_quit_signal;
    sigaction(kQuitSignals[i], &mine, nullptr);
  }
}

void declare_dpi_aware() {
  // X11 and Wayland report the screen in real pixels already.
}

std::string video_drivers() {
  // Only a real desktop will do: without one SDL would fall back on its offscreen driver
  // and the game would run where nobody sees it. Wayland only where a compositor says it
  // is there, so that its library does not complain.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland ? "x11,wayland" : "x11";
}

std::string display_context() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? " (DISPLAY is " + std::string(display) + ")"
                             : " (DISPLAY is not set)";
}

void show_answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
}

void report_startup_problem(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace quillop::os
