// What a death looks and sounds like: the white flash and the falling jingle on a thread of
// its own.
#include <array>

#include "shell/hovra2_player.h"

namespace quillop {

namespace {

struct Tone {
  int hertz;
  int milliseconds;
};

// A falling five-tone jingle, 460 ms in all.
constexpr std::array<Tone, 5> kDeathJingle{
    {{800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}}};

}  // namespace

// The flash covers everything drawn so far; the timer removing it is never cancelled,
// and since ids are never reused it finds nothing to delete after a fresh game.
void Hovra2Player::flash_screen() {
  const ShapeId flash =
      canvas.create_rectangle({0, 0, double(WIDTH), double(HEIGHT)}, palette::white);
  root.after(FLASH_MS, [this, flash] { canvas.remove(flash); });
}

// A tone may hold its caller for most of its length, so the jingle plays on a thread of its
// own that touches nothing of the game; the tone generator outlives every such thread.
void Hovra2Player::play_8bit_death() {
  ToneGenerator* tones = &devices.tones;
  devices.threads.start_detached([tones] {
    for (const Tone& tone : kDeathJingle) {
      if (!tones->play_tone(tone.hertz, tone.milliseconds)) return;  // a silent game goes on
    }
  });
}

}  // namespace quillop
