// What differs from one operating system to the next, behind one header: precise sleeps,
// how a quit signal ends the game, DPI awareness, the video drivers and how problems and
// answers reach the player. Each system has its file (os_linux.cpp, os_windows.cpp) and the
// build takes the one it runs on.
#pragma once

#include <chrono>
#include <string>

namespace quillop::os {

using Clock = std::chrono::steady_clock;

// Precise sleeping for the thread that owns it, for as long as it lives. The game's ticks are
// 16 ms apart; a system that rounds sleeps up to its timer's coarse period (15.6 ms on
// Windows unless asked otherwise) would halve the pace.
class PreciseWaits {
 public:
  PreciseWaits();
  ~PreciseWaits();
  PreciseWaits(const PreciseWaits&) = delete;
  PreciseWaits& operator=(const PreciseWaits&) = delete;

  // Sleeps until `deadline`, never returning before it; a deadline passed returns at once.
  void sleep_until(Clock::time_point deadline);
  // Which of the system's timers serves, for the record: "timer slack of 1 us",
  // "high-resolution waitable timer", "1 ms timer period" or "default timer".
  const char* how() const;

 private:
  void* timer_ = nullptr;  // the system's timer object, where it has one for this
  bool period_raised_ = false;
};

// Makes sure that SIGTERM or SIGINT ends the game within a second, even while its loop cannot
// see to them: held in a wait inside the windowing library on a display server that has
// stopped answering. The handler already in place for each (the library's, which asks the
// loop to quit) still runs first; should the process not have ended 0.8 s after the first
// such signal, it ends then with status 0, as a clean exit does (nothing is saved on the
// way out). Call once the window is open, after the library has put its handlers in place;
// a signal that has none is left to its default. Nothing on a system without those signals.
void end_soon_after_quit_signals();

// Tells the system that the game draws the screen's real pixels itself, so that a scaled
// desktop does not stretch a smaller picture to fit. Call before the window opens.
void declare_dpi_aware();

// The video drivers SDL may choose from, most wanted first, as its hint takes them; empty
// leaves SDL's own choice.
std::string video_drivers();

// What to add, after SDL's own reason, when no display can be opened, e.g.
// " (DISPLAY is not set)".
std::string display_context();

// Tells the player of a problem that keeps the game from starting: a line on stderr and,
// where a player has no console to read it (a game started from the desktop), a message box.
void report_startup_problem(const std::string& line);

// Shows what the player asked the command line for (the usage, the version): on stdout and,
// where nobody reads stdout, in a message box.
void show_answer(const std::string& text);

}  // namespace quillop::os
