// Windows's side of os.h: precise sleeps on the high-resolution waitable timer (the system
// timer's period raised to 1 ms where there is none), SDL's own video driver, DPI awareness
// per monitor, and answers and start-up problems on the console where anyone reads it, else
// in a message box.
#include "platform/system/os.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <chrono>
#include <cstdio>
#include <string>

// Older SDKs and MinGW headers lack these; the values are the system's.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace quillop::os {
namespace {

std::wstring wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

// The timer is set to fire this far ahead of the deadline, and what is left of the wait once
// it has fired is yielded away: a timer wakes its thread a little late, by a few tenths of a
// millisecond on Windows and by up to a millisecond under Wine, whose timers keep whole
// milliseconds, and each tick is to start on its deadline. The yielding costs the core a
// fraction of a millisecond a tick (BENCHMARKS.md).
constexpr auto kFinalStretch = std::chrono::microseconds(800);
// Without the high-resolution timer, Sleep wakes within a millisecond of its 1 ms period.
constexpr auto kCoarseSlack = std::chrono::milliseconds(1);

// Sleeps about `span` on the high-resolution timer; false if there is none or it failed.
bool sleep_on_timer(HANDLE timer, Clock::duration span) {
  const auto units =
      std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(span)
          .count();
  if (!timer || units <= 0) return false;
  LARGE_INTEGER due;
  due.QuadPart = -units;  // relative, in 100 ns units
  if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return false;
  return WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
}

}  // namespace

PreciseWaits::PreciseWaits() {
  // Every wait in the process, SDL's wait for events included, is rounded to the system
  // timer's period, 15.6 ms unless raised: ask for 1 ms for as long as the game runs.
  period_raised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  // The sleep before the final stretch is on a high-resolution timer where the system has
  // one (Windows 10 1803 and later), which wakes within a fraction of a millisecond.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
}

PreciseWaits::~PreciseWaits() {
  if (timer_) CloseHandle(static_cast<HANDLE>(timer_));
  if (period_raised_) timeEndPeriod(1);
}

void PreciseWaits::sleep_until(Clock::time_point deadline) {
  const auto wake = deadline - kFinalStretch;
  for (auto left = wake - Clock::now(); left > Clock::duration::zero();
       left = wake - Clock::now()) {
    if (sleep_on_timer(static_cast<HANDLE>(timer_), left)) continue;
    // Whole milliseconds, short of the timer's slack; what is left joins the final stretch.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(left - kCoarseSlack).count();
    if (ms <= 0) break;
    Sleep(static_cast<DWORD>(ms));
  }
  // The final stretch: the core goes to any thread that wants it, until the deadline.
  while (Clock::now() < deadline) {
    if (!SwitchToThread()) YieldProcessor();
  }
}

const char* PreciseWaits::how() const {
  if (timer_) return "high-resolution waitable timer";
  if (period_raised_) return "1 ms timer period";
  return "default timer";
}

void end_soon_after_quit_signals() {
  // No SIGTERM here, and closing the console ends the process by the system's own means.
}

void declare_dpi_aware() {
  // The manifest declares it before the process starts; the call is for a system that reads
  // no manifest's DPI settings.
  if (IsProcessDPIAware()) return;
  // Per monitor, so that WIDTH and HEIGHT are the screen's real pixels on a scaled display
  // rather than a blurry virtual size. The call is looked up, since older systems lack it.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto set_context = user32 ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(
                                  GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                            : nullptr;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, by value.
  if (set_context && set_context(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)))) return;
  SetProcessDPIAware();
}

std::string video_drivers() {
  return "";  // SDL's own Windows driver
}

std::string display_context() {
  return "";
}

// Whether anyone reads stderr: a game started from the desktop has no console, while one
// started from a terminal or a script has its stderr on a console, a file or a pipe.
static bool is_read(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

void show_answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  if (!is_read(STD_OUTPUT_HANDLE))
    MessageBoxW(nullptr, wide(text).c_str(), L"QUILLOP", MB_OK | MB_ICONINFORMATION);
}

void report_startup_problem(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (!is_read(STD_ERROR_HANDLE))
    MessageBoxW(nullptr, wide(line).c_str(), L"QUILLOP", MB_OK | MB_ICONERROR);
}

}  // namespace quillop::os
