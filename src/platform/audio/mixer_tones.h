// The tone generator over a ToneMixer, for every backend whose sound device pulls blocks from
// the mixer (SDL's on the desktop). Plain C++, no sound library.
//
// Does: ToneGenerator's promise, kept by placing each tone on its frame, never by when a thread
// happens to run:
//  - a thread's first tone starts at the mixer's first_frame for the pass of the event loop
//    that started the thread (PassStamp), so every jingle one tick starts begins on one frame;
//  - each tone a thread plays next starts at the very frame where its last one ends, so the
//    five tones of a jingle are one unbroken stretch of sound;
//  - play_tone returns once its tone is placed and what is left of it lies within the mixer's
//    lead (ToneMixer::kLeadFrames, 200 ms), not when it has ended: "returns when the tone has
//    ended" means that the thread's next tone, whenever it is asked for within the lead, sounds
//    exactly as if it had been asked for at that end. Nothing can tell the difference: the
//    only caller, a jingle's thread, does nothing but play its next tone, and the sound comes
//    out the same sample for sample however late within the lead the thread comes back;
//  - a thread that comes back later than a lead after its last tone ended (it paused on
//    purpose, or plays again long after) starts afresh, as a first tone placed by the moment
//    it asks;
//  - a tone the mixer refuses (shut down: the window closed) fails at once; shutting down
//    also wakes every waiter with a failure, so closing cuts every jingle off at once.
#pragma once

#include <cstdint>

#include "platform/api/devices.h"
#include "platform/audio/tone_mixer.h"

namespace quillop {

class MixerTones final : public ToneGenerator {
 public:
  explicit MixerTones(ToneMixer& mixer);
  bool play_tone(int hertz, int milliseconds) override;
  // play_tone's first half: places the tone by the rules above, without waiting for it;
  // kNoVoice if the mixer is shut down. play_tone is mixer.wait(place(...)).
  ToneMixer::Voice place(int hertz, int milliseconds);

 private:
  ToneMixer& mixer_;
  // Which of the process's mixers a thread's place is on: never an address, which a mixer
  // made later may have again.
  const std::uint64_t id_;
};

}  // namespace quillop
