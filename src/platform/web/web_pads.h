// The page's game controllers (the Gamepad API, through web_pads.js) as key presses, with the
// desktop's seats and buttons (platform/input/controller_seats.h).
//
// Does: follows the controllers the page announces, known by their index in
// navigator.getGamepads(); from each poll of their buttons (one bit a button, numbered in the
// browser's standard layout), the keys pressed since the last poll. The browser gives states,
// not presses: a button held down is one press until it is let go.
//
// Supported: controllers the browser lays out in its standard mapping, plugged in and out at
// any time. Not supported: others (their buttons' numbers mean anything), sticks, triggers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/controller_seats.h"

namespace quillop {

class WebPads {
 public:
  void plugged(int index);
  void unplugged(int index);
  // Whether any controller is plugged in: only then are they polled.
  bool any() const { return seats_.any(); }
  // One past the highest index plugged in: how many of the page's slots a poll reads.
  int slots() const;

  // The keys controller `index` stands for now that its buttons are `pressed`: a key for
  // each button pressed since the last poll, in the order of the buttons' numbers. A
  // controller that no longer reads (-1) counts as one with no button down.
  std::vector<const char*> poll(int index, std::int32_t pressed);

 private:
  struct Pad {
    int index;
    std::uint32_t down;  // the buttons down at the last poll
  };
  std::vector<Pad> pads_;
  ControllerSeats seats_;
};

}  // namespace quillop
