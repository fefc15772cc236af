// Linux's side of os.h: timer slack for precise sleeps, the video drivers to try, and how a
// start-up problem reaches the player (stderr).
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/system/os.h"

namespace quillop::os {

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
