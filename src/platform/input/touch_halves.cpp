// Fingers to the players' keys: the half of the screen each lands on, once a finger. See
// touch_halves.h.
#include "platform/input/touch_halves.h"

#include <algorithm>

#include "platform/api/player_keys.h"

namespace quillop {

const char* TouchHalves::down(Finger finger, double x) {
  if (std::find(held_.begin(), held_.end(), finger) != held_.end()) return nullptr;
  held_.push_back(finger);
  // Past the middle, or where the system cannot say (NaN), it is the right half: exactly one
  // key for every finger.
  return kPlayerKeys[x < 0.5 ? 0 : 1];
}

void TouchHalves::up(Finger finger) {
  held_.erase(std::remove(held_.begin(), held_.end(), finger), held_.end());
}

}  // namespace quillop
