// The turns of the shared memory's slots: see frame_slots.h.
#include "platform/x11/frame_slots.h"

#include <algorithm>
#include <iterator>

namespace quillop {

FrameSlots::Frame FrameSlots::sent(int slot) {
  ++sent_;
  // A frame from the whole image, or packed into all of it, lies in every slot.
  if (slot >= 0) {
    user_[slot] = sent_;
  } else {
    std::fill(std::begin(user_), std::end(user_), sent_);
  }
  if (asks(slot)) asked_.push_back(sent_);
  return sent_;
}

void FrameSlots::completed() {
  if (asked_.empty()) return;
  done_ = std::max(done_, asked_.front());
  asked_.pop_front();
}

}  // namespace quillop
