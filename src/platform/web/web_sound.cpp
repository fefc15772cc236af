// Tones on the page's audio clock: every tone of a jingle placed where the one before it
// ends, a pass's tones mixed into one buffer by the desktop's mixing code. See web_sound.h.
#include "platform/web/web_sound.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/tone_sheet.h"
#include "platform/web/web_page.h"

namespace quillop {

namespace {

// The page's one sound, for its call back.
WebSound* the_sound = nullptr;

}  // namespace

WebSound::WebSound() {
  the_sound = this;
}

void WebSound::start() {
  quillop_audio_start();
}

bool WebSound::play_tone(int hertz, int milliseconds) {
  const double now = quillop_audio_now();
  if (now < 0) return false;  // no sound, or none yet
  const std::int64_t frames = tone_frames(milliseconds);
  if (frames == 0) return true;  // nothing to hear, nothing to wait for
  const auto earliest = static_cast<std::int64_t>(std::ceil((now + kLeadSeconds) * kToneRate));
  const std::int64_t start = strands_.place(PassStamp::current(), earliest, frames);
  if (sheet_.empty()) quillop_audio_at_task_end();
  sheet_.push_back({hertz, start, frames});
  return true;
}

void WebSound::start_detached(std::function<void()> work) {
  strands_.run_as_strand(work);
}

void WebSound::flush() {
  const std::vector<SheetTone> tones = std::exchange(sheet_, {});
  if (tones.empty()) return;
  std::int64_t first = tones.front().start, end = tones.front().end();
  for (const SheetTone& t : tones) {
    first = std::min(first, t.start);
    end = std::max(end, t.end());
  }
  const std::vector<std::int16_t> samples = mix_sheet(tones, first, end - first);
  std::vector<float> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](std::int16_t s) { return float(s) / 32768.0f; });
  quillop_audio_play(out.data(), int(out.size()), kToneRate, double(first) / kToneRate);
}

}  // namespace quillop

extern "C" void quillop_web_sound_flush(void) {
  if (quillop::the_sound) quillop::the_sound->flush();
}
