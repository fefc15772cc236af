// The game's tones in the page, and the jingle's "thread" realised on the audio clock.
//
// Binds: the page's Web Audio (an AudioContext at 48,000 frames a second, one buffer and one
// AudioBufferSourceNode per pass of the page's loop, straight into its destination), through
// web_sound.js.
//
// Does: plays the desktop's square tones, mixed by the desktop's own code (tone_sheet.h: a
// quarter of full scale, 3-ms fades, sums clamped as the desktop clamps them), and stands in
// for ThreadLauncher. Browsers give a page threads only through SharedArrayBuffer, which
// needs cross-origin isolation headers that many hosts cannot send, so the page has none;
// instead the jingle's work runs at once on the page's own thread, and what a thread's waits
// would space out is placed on the audio clock, which the browser's audio rendering thread
// plays, as follows.
//
// The contract, beside ToneGenerator's and ThreadLauncher's own (platform/api/devices.h):
//  - start_detached(work) runs `work` at once, to its end, on the page's thread, and returns
//    when it has: every jingle "thread" ends before the tick that started it does.
//  - play_tone() never waits. Called from such work, it schedules its tone on the audio
//    clock at the exact frame where that work's tone before it ends (the first at the
//    earliest frame the clock still allows, a few tens of milliseconds ahead), and returns
//    true: to the work the tone has played. The tones of one work thus join back to back,
//    sample-exactly, as the desktop's thread plays them.
//  - Works started in one pass of the page's event loop start on the same frame, fixed by
//    the first of them to place a tone, and sound together, summed: every tone a pass places
//    goes on one sheet, mixed here once the pass's task ends into one buffer that the page
//    starts as one source, so that a browser late to start it (a busy machine) shifts the
//    whole pass's sound alike and never pulls a jingle's tones, or two jingles, apart.
//  - A tone that cannot be scheduled (no sound, or not started yet) returns false at once,
//    which ends that jingle; the game plays on silently.
//  - Tones played outside any such work follow one another in the same way, as the page's
//    own thread's.
//
// Supported: sound starting at the first key press (browsers allow it only after a player's
// action), any number of jingles at once. Not supported: cutting a scheduled tone short
// (nothing needs it: closing the page ends all sound); a sheet the browser then refuses to
// play (its tones were already told they played: that pass is silent, said in the console);
// a context that refuses 48,000 frames a second plays the same tones resampled by the
// browser.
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

  bool play_tone(int hertz, int milliseconds) override;
  void start_detached(std::function<void()> work) override;

  // From the page, once the task that placed tones has ended: the pass's sheet, mixed and
  // handed to the page as one buffer.
  void flush();

 private:
  ToneStrands strands_;
  std::vector<SheetTone> sheet_;  // the tones this pass has placed, in audio frames
};

}  // namespace quillop
