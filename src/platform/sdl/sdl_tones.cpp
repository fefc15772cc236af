// The desktop's tone generator: SDL's audio device, fed by the mixer. See sdl_tones.h.
#include "platform/sdl/sdl_tones.h"

#include <SDL.h>

#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/audio/mixer_tones.h"
#include "platform/audio/tone_mixer.h"
#include "platform/sdl/alsa_quiet.h"

namespace quillop {

// SDL asks for sound a block at a time; a tone starts two blocks after it is asked for, so
// that its first frame is still to come even when the device has just taken a block.
constexpr int kBlockFrames = 1024;

struct SdlTones::Impl {
  ToneMixer mixer{2 * kBlockFrames};
  MixerTones tones{mixer};
  std::mutex device_mutex;  // one open or close at a time
  SDL_AudioDeviceID device = 0;
  std::string problem;
  std::thread keeper;  // stops the device in silence: see keep_silence

  // A paused SDL device is still fed silence a block at a time, its thread waking 47 times a
  // second. Holding the device's lock stops that thread at its next block, asleep on the lock
  // and costing nothing, until a tone comes; then the lock is let go and the thread goes on.
  // That holds because SDL2 takes the lock around every block (SDL3 does not: see the head
  // of sdl_tones.h). The lock must be let go by the thread that took it: this one, the
  // device's keeper.
  void keep_silence() {
    while (mixer.wait_idle()) {
      SDL_LockAudioDevice(device);
      if (mixer.pause_if_idle()) mixer.wait_for_sound();
      SDL_UnlockAudioDevice(device);
    }
  }

  static void fill(void* self, Uint8* stream, int bytes) {
    static_cast<Impl*>(self)->mixer.mix(reinterpret_cast<std::int16_t*>(stream),
                                        bytes / static_cast<int>(sizeof(std::int16_t)));
  }
};

SdlTones& SdlTones::shared() {
  // Never destroyed: a detached jingle thread may still be playing when main returns.
  static SdlTones* const tones = new SdlTones();
  return *tones;
}

SdlTones::SdlTones() : impl_(new Impl()) {}

bool SdlTones::open() {
  std::lock_guard lock(impl_->device_mutex);
  if (impl_->device != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    impl_->problem = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kToneRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // About 21 ms a buffer. The device's thread wakes once a buffer even in silence, and each
  // wake-up costs about as much as mixing one; the only tones are the death jingle's, which
  // no key waits on, so starting one up to a buffer later is not heard as late.
  want.samples = kBlockFrames;
  want.callback = &Impl::fill;
  want.userdata = impl_;
  // No changes allowed: SDL converts to whatever the hardware takes. Where that fails, SDL's
  // reason is all the player needs to read.
  const SDL_AudioDeviceID device = [&want] {
    const AlsaQuiet quiet;
    return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }();
  if (device == 0) {
    impl_->problem = std::string("no sound: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  impl_->device = device;
  impl_->mixer.start();
  try {
    impl_->keeper = std::thread([impl = impl_] { impl->keep_silence(); });
  } catch (const std::system_error&) {
    // No thread to be had (a limit on processes reached): the device, which never played, is
    // closed, and the game plays on silently.
    impl_->mixer.shutdown();
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->device = 0;
    impl_->problem = "no sound: no thread to keep the sound device";
    return false;
  }
  impl_->problem.clear();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlTones::close() {
  std::lock_guard lock(impl_->device_mutex);
  // Waiters first, so that nobody waits on a device that no longer plays; the keeper lets go
  // of the device's lock and ends, so that the device can close.
  impl_->mixer.shutdown();
  if (impl_->keeper.joinable()) impl_->keeper.join();
  if (impl_->device == 0) return;
  SDL_CloseAudioDevice(impl_->device);
  impl_->device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlTones::problem() const {
  std::lock_guard lock(impl_->device_mutex);
  return impl_->problem;
}

std::string SdlTones::describe() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string(driver ? driver : "none") + ", " + std::to_string(kToneRate) +
         " Hz in blocks of " + std::to_string(kBlockFrames) + " frames";
}

bool SdlTones::play_tone(int hertz, int milliseconds) {
  return impl_->tones.play_tone(hertz, milliseconds);
}

bool SdlTones::resting() const {
  return impl_->mixer.paused();
}

}  // namespace quillop
