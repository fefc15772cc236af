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
#include <iterator>
#include <thread>
#include <utility>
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

// A jingle's tones played one after another on one thread, as a death plays them, sound as
// one unbroken stretch of 460 ms; two jingles at once sound together. On a busy machine the
// jingle's thread may now and then come back too late to join a tone to the last (and leave
// a block of silence); a tone never starts before the last has ended.
TEST_F(SdlTonesOnDisk, AJinglesTonesFollowEachOtherWithoutAGap) {
  SdlTones& tones = SdlTones::shared();
  ASSERT_TRUE(tones.open()) << tones.problem();
  const auto jingle = [&tones] {
    for (const auto& [hertz, ms] :
         {std::pair{800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}})
      EXPECT_TRUE(tones.play_tone(hertz, ms));
  };
  // Each waiter went a little before its tone's end: the device plays the rest meanwhile.
  const auto played_out = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  std::vector<std::size_t> ends;
  for (int i = 0; i < 3; ++i) {
    std::thread(jingle).join();
    played_out();
    ends.push_back(written_so_far());
  }
  std::thread first(jingle), second(jingle);
  first.join();
  second.join();
  played_out();
  tones.close();
  const auto samples = written();
  ends.push_back(samples.size());

  struct Stretch {
    std::ptrdiff_t length, silent_frames;
    int peak;
  };
  std::vector<Stretch> heard;
  for (std::size_t i = 0, from = 0; i < ends.size(); from = ends[i++]) {
    const auto begin = samples.begin() + std::ptrdiff_t(from);
    const auto end = samples.begin() + std::ptrdiff_t(ends[i]);
    const auto first_sound = std::find_if(begin, end, [](std::int16_t v) { return v != 0; });
    const auto after_sound =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first_sound),
                     [](std::int16_t v) { return v != 0; })
            .base();
    ASSERT_LT(first_sound, after_sound) << "jingle " << i << " heard";
    heard.push_back({after_sound - first_sound, std::count(first_sound, after_sound, 0),
                     std::abs(int{*std::max_element(first_sound, after_sound)})});
  }
  int joined = 0;
  for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(heard[i].length, ToneMixer::frames_for(460)) << "no tone over the last";
    joined += heard[i].length == ToneMixer::frames_for(460) && heard[i].silent_frames == 0;
  }
  EXPECT_GE(joined, 1) << "of 3 jingles, none sounded as one unbroken stretch";
  EXPECT_GE(heard.back().length, ToneMixer::frames_for(460));
  EXPECT_EQ(heard.back().peak, 2 * ToneMixer::kAmplitude) << "the two added up";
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
