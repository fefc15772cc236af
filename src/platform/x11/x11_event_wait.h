#pragma once

#include <chrono>
#include <memory>

struct SDL_Window;

namespace quillop {

// Sleeps on the X connection SDL reads a window's events from, until something arrives on it
// or a deadline comes, in one wake-up: SDL's own wait counts in whole milliseconds, so that
// waiting for events and then sleeping out the rest precisely would wake twice a tick.
class X11EventWait {
 public:
  using Clock = std::chrono::steady_clock;

  // Null unless the window is on X11.
  static std::unique_ptr<X11EventWait> open(SDL_Window* window);
  ~X11EventWait();
  X11EventWait(const X11EventWait&) = delete;
  X11EventWait& operator=(const X11EventWait&) = delete;

  // True as soon as the connection has something to read, or a signal has come; false at
  // `deadline`, never before.
  // Call only once SDL has taken every event already read (SDL_PollEvent gave none).
  bool until(Clock::time_point deadline) const;
  // Whether events have been read from the connection that nobody has taken yet (a reply
  // awaited by one of SDL's calls brings in the events before it). Makes no system call.
  bool queued() const;

 private:
  X11EventWait(void* display, int fd, int timer) : display_(display), fd_(fd), timer_(timer) {}
  void* display_;  // SDL's connection to the X server,
  int fd_;         // and its file descriptor
  int timer_;      // a timer file descriptor for the deadline
};

}  // namespace quillop
