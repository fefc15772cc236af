// How the event loop sleeps between passes, behind interfaces that no backend owns:
//  - EventWait, which every wait implements: until an event comes or the next timer is due,
//    never early. SDL's own wait is in platform/sdl, the wait on the X connection in
//    platform/x11.
//  - EventQueue, what a wait that watches the window's connection itself needs of the
//    window's own event queue (SDL's, on the desktop): to have it take an event, to know
//    whether it holds any already, and whether it must be asked even when nothing has come.
//    The window's backend implements it and the program's entry hands it to the wait, so
//    that neither backend sees the other.
#pragma once

#include <chrono>
#include <optional>

namespace quillop {

class EventWait {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~EventWait() = default;

  // Waits for the next event and has the window's EventQueue take it, for the loop to handle
  // (true), or until `deadline` (then false, never before it). Without a deadline, waits for
  // an event however long it takes, or until the queue gives up to be asked again (false).
  virtual bool wait(std::optional<Clock::time_point> deadline) = 0;
  // What waits, for the start-up line.
  virtual const char* name() const = 0;
};

class EventQueue {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~EventQueue() = default;

  // Takes the next event the queue holds, or reads from its sources without waiting: true
  // if there was one, now the loop's to handle.
  virtual bool take() = 0;
  // Waits however long for the next event and takes it; false if it gave up first, to be
  // asked again (see look_interval).
  virtual bool take_waiting() = 0;
  // Whether events already read wait in the queue, untaken. Makes no system call.
  virtual bool holds() const = 0;
  // Whether events come that only asking brings in (a game controller's buttons, which are
  // read when the queue is asked): then a wait asks before it sleeps.
  virtual bool must_ask() const = 0;
  // How long a wait may sleep without asking, for what the queue notices only when asked
  // (a controller plugged in).
  virtual Clock::duration look_interval() const = 0;
};

}  // namespace quillop
