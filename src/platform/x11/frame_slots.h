// Which part of the shared memory a packed frame goes to, and which frames the X server
// must be known to be done with before memory is drawn into again. Plain C++, so that the
// rule is tested without an X server.
//
// The memory is split into kSlots slots, used in turn. The server carries out puts in order,
// so a completion event for one frame tells that every frame before it is done too; only the
// frame of the last slot asks for one. So once a turn, the frame going into the first slot
// waits for the frame sent just before it, whose event tells that the whole turn before is
// done, and the other frames find their slots done and neither wait nor read. That frame
// went out a tick earlier, so its event has nearly always come by then. Frames in the whole
// memory (from the window's image, or packed but too large for a slot) each ask; drawing
// into the whole memory waits for every frame sent, and a slot after such a frame waits for
// it.
#pragma once

#include <cstdint>
#include <deque>

namespace quillop {

class FrameSlots {
 public:
  static constexpr int kSlots = 4;
  using Frame = std::uint64_t;  // frames are counted from 1; 0 is none

  // The slot of the next packed frame.
  int next_slot() const { return int(sent_ % kSlots); }
  // The frame that must be done before `slot` is drawn into (0: none).
  Frame last_in(int slot) const { return user_[slot]; }
  // Whether the next frame asks to be told when it is done: packed into `slot`, or (-1) in
  // the whole memory (from the window's image, or packed but too large for a slot).
  static bool asks(int slot) { return slot < 0 || slot == kSlots - 1; }
  // Records the next frame as sent; returns its number.
  Frame sent(int slot);
  Frame last_sent() const { return sent_; }

  // Every frame up to this one is done with.
  Frame done() const { return done_; }
  // The frame the next completion event to come tells of, or 0 if none is awaited.
  Frame awaited() const { return asked_.empty() ? 0 : asked_.front(); }
  // That event was read.
  void completed();
  // Everything sent is done (the server answered a request sent after it): the events still
  // to come are read and dropped as they arrive.
  void all_done() { done_ = sent_; }

 private:
  Frame sent_ = 0, done_ = 0;
  Frame user_[kSlots] = {};
  std::deque<Frame> asked_;  // frames whose completion events are not read yet, in order
};

}  // namespace quillop
