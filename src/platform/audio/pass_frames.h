// Where the tones that one pass of the event loop starts begin: the first to ask fixes the
// frame, and every later ask naming the same pass gets that very frame. So what one pass
// starts sounds together by construction, whatever happened between the asks (a thread that
// got going late, the device taking a block, the clock's mapping set afresh). Plain C++,
// shared by the desktop's mixer and the page's strands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/loop/pass_stamp.h"

namespace quillop {

class PassFrames {
 public:
  // The frame for `pass`: the one fixed by its first ask, or `fix()` for this one. A stamp of
  // no pass is never remembered. Not locked: the caller keeps one ask at a time.
  template <class Fix>
  std::int64_t frame_for(const PassStamp& pass, Fix&& fix) {
    if (pass.number == 0) return fix();
    for (const auto& [number, frame] : recent_)
      if (number == pass.number) return frame;
    const std::int64_t frame = fix();
    recent_[next_] = {pass.number, frame};
    next_ = (next_ + 1) % recent_.size();
    return frame;
  }

 private:
  // A pass comes every 16 ms or so: the last 64 cover a second, far longer than any thread
  // takes to get going.
  std::array<std::pair<std::uint64_t, std::int64_t>, 64> recent_{};
  std::size_t next_ = 0;
};

}  // namespace quillop
