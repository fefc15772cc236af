#include "platform/sdl/sdl_tones.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/tone_mixer.h"
#include "platform/loop/pass_stamp.h"
#include "platform/system/system_devices.h"
#include "support/environment.h"

namespace quillop {
namespace {

// SDL's disk driver stands in for a sound card: it writes what would be played to a file,
// in real time.
class SdlTonesOnDisk : public testing::Test {
 protected:
  SdlTonesOnDisk()
      : file_(testing::TempDir() + "quillop_tones_" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
              ".raw") {
    testing_env::set("SDL_AUDIODRIVER", "disk");
    testing_env::set("SDL_DISKAUDIOFILE", file_.c_str());
  }
  ~SdlTonesOnDisk() override {
    SdlTones::shared().close();
    std::remove(file_.c_str());
  }

  // How many samples the driver has written so far. Taken from the file's size: on Windows
  // SDL keeps the file open for writing and shared with no one, so it cannot be read until
  // the device closes.
  std::size_t written_so_far() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file_, error);
    return error ? 0 : std::size_t(bytes) / 2;
  }

  std::vector<std::int16_t> written() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  std::string file_;
};

// A jingle's tones played one after another on a thread, as a death plays them, sound as one
// unbroken stretch of 460 ms, each jingle alike to the sample; two jingles started in one pass
// of the loop are that jingle twice as loud, sample for sample. Each plays on a device opened
// for it, the one before having been let go in silence; the disk driver writes each opening
// to a file of its own.
TEST_F(SdlTonesOnDisk, JinglesSoundWholeAndTwoOfOnePassAsOne) {
  SdlTones& tones = SdlTones::shared();
  ASSERT_TRUE(tones.open()) << tones.problem();
  std::atomic<int> done = 0, played = 0;
  const auto jingle = [&] {
    for (const auto& [hertz, ms] :
         {std::pair{800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}})
      played += tones.play_tone(hertz, ms);
    ++done;
  };

  // The loop's thread: each pass starts `count` jingles, as deaths in one tick do. The pass
  // is over once the device has mixed all of them and stopped in the silence after: what it
  // wrote last is some of that silence, and the file stands still until the next tone.
  SystemThreads threads;
  const auto pass_starting = [&](int count) {
    done = 0;
    std::thread([&] {
      PassStamp::begin(std::chrono::steady_clock::now());
      for (int i = 0; i < count; ++i) threads.start_detached(jingle);
    }).join();
    while (done < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  // In silence the device is let go, its file closed and whole.
  const auto let_go = [&tones] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tones.device_open() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !tones.device_open();
  };
  std::vector<std::vector<std::int16_t>> heard;
  for (const int count : {1, 1, 2}) {
    ASSERT_TRUE(let_go()) << "the device let go in silence";
    std::remove(file_.c_str());
    file_ += "+";  // the next opening's file
    testing_env::set("SDL_DISKAUDIOFILE", file_.c_str());
    pass_starting(count);
    ASSERT_TRUE(let_go());
    const auto samples = written();
    const auto first_sound =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
    const auto after_sound =
        std::find_if(samples.rbegin(), std::make_reverse_iterator(first_sound), [](std::int16_t v) {
          return v != 0;
        }).base();
    ASSERT_LT(first_sound, after_sound) << "jingle " << heard.size() << " heard";
    heard.emplace_back(first_sound, after_sound);
  }
  tones.close();
  EXPECT_EQ(played, 4 * 5);

  const std::vector<std::int16_t>& one = heard.front();
  EXPECT_EQ(one.size(), std::size_t(tone_frames(460)));
  EXPECT_EQ(std::count(one.begin(), one.end(), 0), 0) << "no gap";
  EXPECT_EQ(heard[1], one) << "the second jingle";
  std::vector<std::int16_t> twice(one.size());
  std::transform(one.begin(), one.end(), twice.begin(), [](std::int16_t v) { return 2 * v; });
  EXPECT_EQ(heard.back(), twice) << "two of one pass: one jingle twice as loud";
}

TEST_F(SdlTonesOnDisk, ClosingEndsTonesStillPlaying) {
  SdlTones& tones = SdlTones::shared();
  ASSERT_TRUE(tones.open()) << tones.problem();
  std::atomic<bool> played = true;
  std::thread long_tone([&] { played = tones.play_tone(440, 60'000); });
  tones.close();
  long_tone.join();
  EXPECT_FALSE(played);
  EXPECT_FALSE(tones.play_tone(440, 10)) << "closed";

  ASSERT_TRUE(tones.open()) << "opens again: " << tones.problem();
  EXPECT_TRUE(tones.play_tone(440, 10));
}

// Counts the blocks the device asks for, and those asked for while the test holds the lock.
struct Blocks {
  std::mutex mutex;
  std::condition_variable asked;
  int count = 0;
  std::atomic<bool> held = false;
  std::atomic<int> while_held = 0;

  static void fill(void* self, Uint8* stream, int bytes) {
    auto& b = *static_cast<Blocks*>(self);
    if (b.held) ++b.while_held;
    SDL_memset(stream, 0, std::size_t(bytes));
    {
      std::lock_guard lock(b.mutex);
      ++b.count;
    }
    b.asked.notify_all();
  }

  // Waits until the device has asked for `more` blocks beyond `from`, or `limit` has passed.
  int wait_past(int from, int more, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    asked.wait_for(lock, limit, [&] { return count >= from + more; });
    return count;
  }
  int now() {
    std::lock_guard lock(mutex);
    return count;
  }
};

// What a keeper that stops a device in silence by holding its lock (ToneMixer::pause_if_idle)
// relies on SDL for: a device's lock, held, keeps its thread from asking for a block, so that
// it sleeps on the lock instead of being fed silence. SDL2 takes that lock around every block
// it asks for; SDL3 no longer does. The desktop lets its device go in silence instead, which
// needs none of this; the test says what SDL does should a device be kept open again.
TEST_F(SdlTonesOnDisk, TheDeviceAsksForNoBlockWhileItsLockIsHeld) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Blocks blocks;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Blocks::fill;
  want.userdata = &blocks;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  ASSERT_NE(device, 0u) << SDL_GetError();
  SDL_PauseAudioDevice(device, 0);
  const auto long_enough = std::chrono::seconds(20);  // only a hung device takes as long
  ASSERT_GE(blocks.wait_past(0, 2, long_enough), 2) << "the device runs";

  // The lock is held from the moment the flag says so to the moment it says otherwise: a
  // block asked for in between is one the lock did not keep out, whatever the timing.
  SDL_LockAudioDevice(device);
  blocks.held = true;
  // Held while the device would ask for a dozen blocks (21 ms each); a device that the lock
  // does not stop asks for some of them, and the count says so.
  const int before = blocks.now();
  blocks.wait_past(before, 12, std::chrono::milliseconds(12 * 21));
  blocks.held = false;
  SDL_UnlockAudioDevice(device);
  EXPECT_EQ(blocks.while_held, 0) << "the device's thread mixed while its lock was held";

  const int after = blocks.now();
  EXPECT_GE(blocks.wait_past(after, 2, long_enough), after + 2) << "let go, the device goes on";
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SdlTones, WithoutSoundEveryToneFailsAtOnce) {
  testing_env::set("SDL_AUDIODRIVER", "no_such_sound_driver");
  SdlTones& tones = SdlTones::shared();
  EXPECT_FALSE(tones.play_tone(440, 60'000)) << "not yet open";
  EXPECT_FALSE(tones.open());
  EXPECT_FALSE(tones.problem().empty());
  std::atomic<int> played = 0;
  std::thread other([&] { played += tones.play_tone(440, 60'000); });
  played += tones.play_tone(440, 60'000);
  other.join();
  EXPECT_EQ(played, 0);
  tones.close();
}

}  // namespace
}  // namespace quillop
