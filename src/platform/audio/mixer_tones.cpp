// Each thread's place in the stream of tones: where its next tone starts. See mixer_tones.h.
#include "platform/audio/mixer_tones.h"

#include <cstdint>

namespace quillop {

bool MixerTones::play_tone(int hertz, int milliseconds) {
  // Where the calling thread's last tone ends, on the mixer it played on.
  struct Place {
    const ToneMixer* mixer = nullptr;
    std::int64_t next = 0;
  };
  thread_local Place place;
  std::int64_t start = 0;
  if (place.mixer != &mixer_)
    start = mixer_.first_frame(PassStamp::current());
  else if (place.next + ToneMixer::kLeadFrames >= mixer_.mixed())
    start = place.next;
  else
    start = mixer_.first_frame(PassStamp::none(ToneMixer::Clock::now()));
  const ToneMixer::Voice voice = mixer_.add_at(hertz, milliseconds, start);
  if (voice == ToneMixer::kNoVoice) return false;
  place = {&mixer_, start + tone_frames(milliseconds)};
  return mixer_.wait(voice);
}

}  // namespace quillop
