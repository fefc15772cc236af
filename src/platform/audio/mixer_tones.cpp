// Each thread's place in the stream of tones: where its next tone starts. See mixer_tones.h.
#include "platform/audio/mixer_tones.h"

#include <atomic>
#include <cstdint>

namespace quillop {

MixerTones::MixerTones(ToneMixer& mixer)
    : mixer_(mixer), id_([] {
        static std::atomic<std::uint64_t> made = 0;
        return ++made;
      }()) {}

bool MixerTones::play_tone(int hertz, int milliseconds) {
  return mixer_.wait(place(hertz, milliseconds));
}

ToneMixer::Voice MixerTones::place(int hertz, int milliseconds) {
  // Where the calling thread's last tone ends, on the mixer it played on.
  struct Place {
    std::uint64_t tones = 0;  // the MixerTones' id_
    std::int64_t next = 0;
  };
  thread_local Place here;
  std::int64_t start = 0;
  if (here.tones != id_)
    start = mixer_.first_frame(PassStamp::current());
  else if (here.next + ToneMixer::kLeadFrames >= mixer_.mixed())
    start = here.next;
  else
    start = mixer_.first_frame(PassStamp::none(ToneMixer::Clock::now()));
  const ToneMixer::Voice voice = mixer_.add_at(hertz, milliseconds, start);
  if (voice != ToneMixer::kNoVoice) here = {id_, start + tone_frames(milliseconds)};
  return voice;
}

}  // namespace quillop
