#include "platform/sdl/sdl_tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/tone_mixer.h"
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

  std::vector<std::int16_t> written() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  std::string file_;
};

TEST_F(SdlTonesOnDisk, TwoThreadsPlayAtOnceAndAreHeard) {
  SdlTones& tones = SdlTones::shared();
  ASSERT_TRUE(tones.open()) << tones.problem();
  std::atomic<bool> first = false, second = false;
  std::thread a([&] { first = tones.play_tone(800, 100); });
  std::thread b([&] { second = tones.play_tone(600, 150); });
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  tones.close();

  const auto samples = written();
  const auto loud = std::count_if(samples.begin(), samples.end(), [](std::int16_t s) {
    return std::abs(int{s}) >= ToneMixer::kAmplitude;
  });
  // Where the two tones overlap they cancel out half of the time, but however the threads
  // were scheduled, one of them sounded alone for 50 ms.
  EXPECT_GE(loud, ToneMixer::frames_for(45)) << "of " << samples.size() << " samples written";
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
