// The tone generator over a ToneMixer, for every backend whose sound device pulls blocks from
// the mixer (SDL's on the desktop). Plain C++, no sound library.
//
// Keeps ToneGenerator's promise by the frame each tone is placed on, never by when a thread
// happens to run. Does not: open or close a device (DeviceTones does), or bring back a tone
// the mixer cut.
#pragma once

#include <cstdint>

#include "platform/api/devices.h"
#include "platform/audio/tone_mixer.h"

namespace quillop {

class MixerTones final : public ToneGenerator {
 public:
  explicit MixerTones(ToneMixer& mixer);
  bool play_tone(int hertz, int milliseconds) override;
  // play_tone's first half: places the tone without waiting for it; kNoVoice if the mixer is
  // shut down, and play_tone fails at once. A thread's first tone goes on the mixer's
  // first_frame for the pass that started the thread (PassStamp), so that the jingles of one
  // tick begin on one frame; each next one where its last one ends, so that a jingle is one
  // unbroken stretch; one asked for later than the lead (ToneMixer::kLeadFrames) past the
  // last one's end starts afresh, by the moment it asks. play_tone is mixer.wait(place(...)):
  // it returns once what is left of the tone lies within the lead, which a thread that only
  // plays its next tone cannot tell from the tone's end.
  ToneMixer::Voice place(int hertz, int milliseconds);

 private:
  ToneMixer& mixer_;
  // Which of the process's mixers a thread's place is on: never an address, which a mixer
  // made later may have again.
  const std::uint64_t id_;
};

}  // namespace quillop
