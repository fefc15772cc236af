// The desktop's tone generator: SDL's audio device, fed by the mixer. See sdl_tones.h.
#include "platform/sdl/sdl_tones.h"

#include <SDL.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "platform/audio/device_tones.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/tone_mixer.h"
#include "platform/sdl/alsa_quiet.h"

namespace quillop {
namespace {

// SDL asks for sound a block at a time; a tone starts two blocks after it is asked for, so
// that its first frame is still to come even when the device has just taken a block.
constexpr int kBlockFrames = 1024;

// SDL's default output device. Each open asks SDL for a device afresh, on whatever sound
// server or card is there now. SDL's audio, once started, is kept until sound is over: started
// again it would ask the sound server for its default sink, which SDL 2.26's PulseAudio
// driver cannot do without crashing while the server has none (a sink unloaded). Where it
// could not start (no sound server yet), the next open tries again.
class SdlSoundDevice final : public SoundDevice {
 public:
  bool open(ToneMixer& mixer, std::function<void()> gone, std::string* problem) override {
    const bool opened = open_here(mixer, std::move(gone), problem);
    // A jingle's thread is none of SDL's, so SDL would never free what it keeps for the
    // thread (its error text among it) when the thread ends: it is freed here, once read.
    SDL_TLSCleanup();
    return opened;
  }

  void close() override {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  void end() override {
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_ = false;
  }

 private:
  bool open_here(ToneMixer& mixer, std::function<void()> gone, std::string* problem) {
    if (!audio_started_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *problem = std::string("no sound: ") + SDL_GetError();
      return false;
    }
    audio_started_ = true;
    mixer_ = &mixer;
    gone_ = std::move(gone);
    told_gone_ = false;
    SDL_AudioSpec want{};
    want.freq = kToneRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // About 21 ms a buffer; the only tones are the death jingle's, which no key waits on, so
    // starting one up to a buffer later is not heard as late.
    want.samples = kBlockFrames;
    want.callback = &SdlSoundDevice::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes. Where that fails, SDL's
    // reason is all the player needs to read.
    const SDL_AudioDeviceID device = [&want] {
      const AlsaQuiet quiet;
      return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }();
    if (device == 0) {
      *problem = std::string("no sound: ") + SDL_GetError();
      return false;
    }
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
  }

  // SDL goes on asking a device it has found gone for blocks, at the pace of one, and says so
  // in the device's status, read without a lock.
  static void fill(void* self, Uint8* stream, int bytes) {
    auto& d = *static_cast<SdlSoundDevice*>(self);
    d.mixer_->mix(reinterpret_cast<std::int16_t*>(stream),
                  bytes / static_cast<int>(sizeof(std::int16_t)));
    if (!d.told_gone_ && SDL_GetAudioDeviceStatus(d.device_) == SDL_AUDIO_STOPPED) {
      d.told_gone_ = true;
      d.gone_();
    }
  }

  ToneMixer* mixer_ = nullptr;
  std::function<void()> gone_;
  bool told_gone_ = false;  // the device's thread alone uses it while open
  bool audio_started_ = false;
  std::atomic<SDL_AudioDeviceID> device_ = 0;
};

}  // namespace

struct SdlTones::Impl {
  SdlSoundDevice device;
  DeviceTones tones{device, 2 * kBlockFrames};
};

SdlTones& SdlTones::shared() {
  // Never destroyed: a detached jingle thread may still be playing when main returns.
  static SdlTones* const tones = new SdlTones();
  return *tones;
}

SdlTones::SdlTones() : impl_(new Impl()) {}

bool SdlTones::open() {
  return impl_->tones.open();
}

void SdlTones::close() {
  impl_->tones.close();
}

void SdlTones::tell(std::function<void(const std::string& problem)> news) {
  impl_->tones.tell(std::move(news));
}

std::string SdlTones::problem() const {
  return impl_->tones.problem();
}

bool SdlTones::device_open() const {
  return impl_->tones.device_open();
}

std::string SdlTones::describe() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string(driver ? driver : "none") + ", " + std::to_string(kToneRate) +
         " Hz in blocks of " + std::to_string(kBlockFrames) + " frames";
}

bool SdlTones::play_tone(int hertz, int milliseconds) {
  return impl_->tones.play_tone(hertz, milliseconds);
}

}  // namespace quillop
