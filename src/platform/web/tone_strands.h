// Where the tones of the page's jingles fall on the audio clock: the bookkeeping that lets a
// page without threads keep the game's "a detached thread plays its tones one after another"
// promise.
//
// Binds: nothing; plain C++, so that the unit tests run it under Node.
//
// Supported: strands started from within strands (each its own); a strand whose place has
// fallen behind the clock starts again at the earliest frame; tones played outside any
// strand, on the page's own strand, which lives as long as the page. Not supported: rests
// shorter than a frame keep no length of their own (a tone of 0 frames moves nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/pass_frames.h"

namespace quillop {

class ToneStrands {
 public:
  ToneStrands() = default;
  ToneStrands(const ToneStrands&) = delete;
  ToneStrands& operator=(const ToneStrands&) = delete;

  // Runs `work` now, to its end, on the page's thread, as a strand of its own: every tone it
  // places starts at the frame where the strand's tone before it ends, so that its tones
  // join sample-exactly and nothing ever waits.
  void run_as_strand(const std::function<void()>& work);

  // Places a tone `frames` long on the strand running now, started in `pass`: where its last
  // tone ended, or at `earliest` if that has passed; a strand's first tone at the frame of its
  // pass (`earliest` for the pass's first: PassFrames). Every strand one pass starts thus
  // begins on one frame and sounds together, however the audio clock moved on in between.
  // Returns the frame it starts at, and moves the strand on past it.
  std::int64_t place(const PassStamp& pass, std::int64_t earliest, std::int64_t frames);

  // How many strands run at this moment, the page's own not counted.
  std::size_t running() const { return ends_.size() - 1; }

 private:
  static constexpr std::int64_t kUnplaced = -1;
  // Where the last tone of each running strand ends, innermost last; the first is the page's.
  std::vector<std::int64_t> ends_{kUnplaced};
  PassFrames passes_;
};

}  // namespace quillop
