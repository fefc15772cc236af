// Tones on the page's audio clock: the desktop mixer's samples of each tone made once into a
// buffer, and every tone of a jingle placed where the one before it ends. See web_sound.h.
#include "platform/web/web_sound.h"

#include <cmath>
#include <vector>

#include "platform/audio/tone_mixer.h"
#include "platform/web/web_page.h"

namespace quillop {

namespace {

// The desktop's samples of one tone, from its own mixer, as the page's sample format.
std::vector<float> tone_samples(int hertz, int milliseconds) {
  const auto frames = static_cast<int>(ToneMixer::frames_for(milliseconds));
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames));
  ToneMixer mixer;
  mixer.start();
  mixer.add(hertz, milliseconds);
  mixer.mix(pcm.data(), frames);
  std::vector<float> samples(pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) samples[i] = float(pcm[i]) / 32768.0f;
  return samples;
}

}  // namespace

void WebSound::start() {
  quillop_audio_start();
}

int WebSound::tone_buffer(int hertz, int milliseconds) {
  const auto key = std::make_pair(hertz, milliseconds);
  if (const auto found = buffers_.find(key); found != buffers_.end()) return found->second;
  const std::vector<float> samples = tone_samples(hertz, milliseconds);
  const int buffer =
      quillop_audio_buffer(samples.data(), static_cast<int>(samples.size()), ToneMixer::kRate);
  if (buffer != 0) buffers_.emplace(key, buffer);
  return buffer;
}

bool WebSound::play_tone(int hertz, int milliseconds) {
  const double now = quillop_audio_now();
  if (now < 0) return false;  // no sound, or none yet
  const std::int64_t frames = ToneMixer::frames_for(milliseconds);
  if (frames == 0) return true;  // nothing to hear, nothing to wait for
  const int buffer = tone_buffer(hertz, milliseconds);
  if (buffer == 0) return false;
  const auto earliest =
      static_cast<std::int64_t>(std::ceil((now + kLeadSeconds) * ToneMixer::kRate));
  const std::int64_t start = strands_.place(PassStamp::current(), earliest, frames);
  return quillop_audio_play(buffer, double(start) / ToneMixer::kRate) != 0;
}

void WebSound::start_detached(std::function<void()> work) {
  strands_.run_as_strand(work);
}

}  // namespace quillop
