// Two players on one touch screen: a finger put down on the left half of the screen is player
// 1's key ("w"), on the right half player 2's ("Up").
//
// Binds: nothing; plain C++, shared by every backend that has fingers to count (the desktop's
// window with SDL's finger events, the page with Pointer Events) and run in the unit tests.
//
// Does: tells, for each finger put down, the key it presses. Every finger counts on its own,
// so two thumbs that land at the same moment are two presses; a finger held down is one press,
// never repeated, wherever it slides; only lifting it lets it press again.
//
// Supported: any number of fingers at once, each known by its device and its id on that
// device. Not supported: gestures (a slide or a pinch is a press where it began).
#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// One finger: the touch device it is on and its id there (the page has one device, 0).
struct Finger {
  std::int64_t device = 0;
  std::int64_t id = 0;
  friend bool operator==(const Finger&, const Finger&) = default;
};

class TouchHalves {
 public:
  // A finger put down at `x`, across the screen from 0 (its left edge) to 1 (its right
  // edge): the key it presses ("w" on the left half, "Up" from the middle on), or nullptr when
  // that finger is down already.
  const char* down(Finger finger, double x);
  // The finger lifted, or taken away by the system (a touch cancelled); a finger not down is
  // no error.
  void up(Finger finger);
  // Every finger lifted at once: the screen has lost the fingers' ends (the window lost its
  // focus, the page was hidden), which may never come.
  void lift_all() { held_.clear(); }

  // How many fingers are down.
  std::size_t held() const { return held_.size(); }

 private:
  std::vector<Finger> held_;
};

}  // namespace quillop
