// Where the tones that one pass of the event loop starts begin: the first to ask fixes the
// frame, and every later ask naming the same pass gets that very frame. So what one pass
// starts sounds together by construction, whatever happened between the asks (a thread that
// got going late, the device taking a block, the clock's mapping set afresh). It also tells a
// mixer whether a frame must wait for threads of a pass that have not settled (placed their
// first tone) yet. Plain C++, shared by the desktop's mixer and the page's strands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/loop/pass_stamp.h"

namespace quillop {

class PassFrames {
 public:
  // The frame for `pass`: the one fixed by its first ask, or `fix()` for this one. A stamp of
  // no pass is never remembered. Not locked: the caller keeps one ask at a time.
  template <class Fix>
  std::int64_t frame_for(const PassStamp& pass, Fix&& fix) {
    if (pass.number == 0) return fix();
    for (const Fixed& f : recent_)
      if (f.number == pass.number) return f.frame;
    const std::int64_t frame = fix();
    recent_[next_] = {pass.number, frame, true};
    next_ = (next_ + 1) % recent_.size();
    return frame;
  }

  // Whether a pass whose frame lies before `frame` still has threads to settle: the frames
  // up to there are to wait for them.
  bool holding_back(std::int64_t frame) const {
    for (const Fixed& f : recent_)
      if (f.watched && f.frame < frame && !PassStamp{f.number, {}}.settled()) return true;
    return false;
  }
  // The passes whose frame lies before `frame` hold nothing back any more: it is mixed.
  void release_before(std::int64_t frame) {
    for (Fixed& f : recent_)
      if (f.frame < frame) f.watched = false;
  }

 private:
  struct Fixed {
    std::uint64_t number = 0;
    std::int64_t frame = 0;
    bool watched = false;  // its frame is still to be mixed
  };
  // The frames of the last 64 passes that asked for one; a pass that starts no tone asks for
  // none. Passes come every 16 ms or so, so 64 of them span a second at the very least, far
  // longer than any thread takes to get going; in play, where only a death's pass asks, far
  // more.
  std::array<Fixed, 64> recent_{};
  std::size_t next_ = 0;
};

}  // namespace quillop
