// SdlTones on SDL's own audio: its disk driver stands in for a sound card, and a driver that
// does not exist for a machine without sound.
#include "platform/sdl/sdl_tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

  // The loop's thread: each pass starts `count` jingles, as deaths in one tick do, and is over
  // once every jingle's thread has played its last tone.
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
