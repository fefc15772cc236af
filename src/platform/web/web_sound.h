// The game's tones in the page, and the jingle's "thread" realised on the audio clock.
//
// Binds: Web Audio through web_sound.js: an AudioContext at 48,000 frames a second, one
// buffer and one source per pass of the page's loop, straight into its destination. Plays
// the desktop's square tones, mixed by the desktop's own code (tone_sheet.h). A page has
// threads only through SharedArrayBuffer, whose cross-origin isolation headers many hosts
// cannot send: instead a jingle's work runs at once and its waits become places on the audio
// clock, which the browser's audio thread plays.
//
// Supported: sound from the first player's action (browsers allow it only then), any number
// of jingles at once. Not supported: cutting a scheduled tone short (closing the page ends
// all sound); a sheet the browser then refuses (its tones were told they played: that pass
// is silent, said in the console); a context refusing 48,000 frames a second is resampled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/api/devices.h"
#include "platform/audio/tone_sheet.h"
#include "platform/web/tone_strands.h"

namespace quillop {

class WebSound final : public ToneGenerator, public ThreadLauncher {
 public:
  // How far ahead of the audio clock a strand's first tone starts: more than the browser's
  // render ahead, so that the frame asked for is still to come when the tone reaches the
  // audio thread.
  static constexpr double kLeadSeconds = 0.03;

  // The page's one sound, which the page's calls back reach.
  WebSound();

  // Starts the page's sound, or asks again for a browser that held it back; called on each
  // key press until it runs. Without Web Audio, or with sound refused, the game plays on
  // silently after one line in the console.
  void start();

  // Never waits. Called from a jingle's work, it places its tone on the audio clock at the
  // exact frame where that work's tone before it ends (the first at the earliest frame the
  // clock still allows, kLeadSeconds ahead), and returns true: to the work the tone has
  // played, so its tones join back to back, sample-exactly. Tones of works started in one
  // pass of the page's loop start on the frame fixed by the first of them and go on one
  // sheet, mixed once the pass's task ends into one buffer: a browser late to start it shifts
  // the whole pass alike and never pulls a jingle's tones, or two jingles, apart. False at
  // once where it cannot be placed (no sound, or not started yet), which ends that jingle.
  // Tones outside any work follow one another alike, as the page's own thread's.
  bool play_tone(int hertz, int milliseconds) override;
  // Runs `work` at once, to its end, on the page's thread, and returns when it has: every
  // jingle "thread" ends before the tick that started it does.
  void start_detached(std::function<void()> work) override;

  // From the page, once the task that placed tones has ended: the pass's sheet, mixed and
  // handed to the page as one buffer.
  void flush();

 private:
  ToneStrands strands_;
  std::vector<SheetTone> sheet_;  // the tones this pass has placed, in audio frames
};

}  // namespace quillop
