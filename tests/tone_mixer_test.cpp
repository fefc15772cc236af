#include "platform/audio/tone_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace quillop {
namespace {

std::vector<std::int16_t> mixed(ToneMixer& mixer, std::int64_t frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames), 12345);
  mixer.mix(out.data(), static_cast<int>(frames));
  return out;
}

int peak(const std::vector<std::int16_t>& samples) {
  int most = 0;
  for (std::int16_t s : samples) most = std::max(most, std::abs(int{s}));
  return most;
}

class TonesStarted : public testing::Test {
 protected:
  TonesStarted() { mixer.start(); }
  ToneMixer mixer;
};

// A square wave is never silent while it sounds, so a tone is its run of non-zero samples.
TEST_F(TonesStarted, ToneLastsExactlyItsLength) {
  for (int ms : {1, 10, 150, 333}) {
    SCOPED_TRACE(ms);
    const ToneMixer::Voice voice = mixer.add(440, ms);
    const std::int64_t length = std::int64_t{ms} * 48;
    const auto out = mixed(mixer, length + 500);
    const auto first_silent = std::find(out.begin(), out.end(), 0) - out.begin();
    EXPECT_EQ(first_silent, length);
    EXPECT_TRUE(std::all_of(out.begin() + first_silent, out.end(), [](auto s) { return s == 0; }));
    EXPECT_TRUE(mixer.wait(voice));
  }
}

TEST_F(TonesStarted, SilenceWhenNothingPlays) {
  EXPECT_EQ(peak(mixed(mixer, 1000)), 0);
  mixer.add(0, 20);  // a rest
  EXPECT_EQ(peak(mixed(mixer, 1000)), 0);
}

TEST_F(TonesStarted, ToneHasItsFrequency) {
  mixer.add(800, 500);
  const auto out = mixed(mixer, ToneMixer::frames_for(500));
  int sign_changes = 0;
  for (std::size_t i = 1; i < out.size(); ++i) sign_changes += (out[i - 1] < 0) != (out[i] < 0);
  // Two sign changes a period, over half a second.
  EXPECT_NEAR(sign_changes / 2.0 / 0.5, 800, 2);
  EXPECT_EQ(peak(out), ToneMixer::kAmplitude);
}

TEST_F(TonesStarted, FadesInAndOutFromNearSilence) {
  mixer.add(800, 100);
  const auto out = mixed(mixer, ToneMixer::frames_for(100));
  const int quiet = ToneMixer::kAmplitude / 100;
  EXPECT_LE(std::abs(out.front()), quiet);
  EXPECT_LE(std::abs(out.back()), quiet);
  for (int i = 1; i < ToneMixer::kFadeFrames; ++i) {
    ASSERT_LE(std::abs(out[i - 1]), std::abs(out[i])) << "frame " << i;
    ASSERT_LE(std::abs(out[out.size() - i]), std::abs(out[out.size() - i - 1])) << "frame -" << i;
  }
  EXPECT_EQ(std::abs(out[ToneMixer::kFadeFrames]), ToneMixer::kAmplitude);
}

TEST_F(TonesStarted, VoicesAtOnceAddUpWithoutOverflow) {
  mixer.add(800, 100);
  const int one = peak(mixed(mixer, ToneMixer::frames_for(100)));
  mixer.add(800, 100);
  mixer.add(600, 100);
  const int two = peak(mixed(mixer, ToneMixer::frames_for(100)));
  EXPECT_GT(two, one);
  EXPECT_EQ(two, 2 * ToneMixer::kAmplitude);

  // Six voices in step would reach 1.5 times full scale: they clamp rather than wrap round.
  for (int i = 0; i < 6; ++i) mixer.add(800, 100);
  const auto loud = mixed(mixer, ToneMixer::frames_for(100));
  const int f = ToneMixer::kFadeFrames;
  for (int i = f; i < ToneMixer::frames_for(100) - f; ++i) {
    ASSERT_GE(std::abs(loud[i]), 32767) << "frame " << i;
    ASSERT_EQ(loud[i] > 0, (i % 60) < 30) << "frame " << i;  // 800 Hz: 30 frames up, 30 down
  }
}

TEST_F(TonesStarted, WaiterWakesWhenItsToneHasBeenMixed) {
  const ToneMixer::Voice shorter = mixer.add(800, 10);
  const ToneMixer::Voice longer = mixer.add(600, 30);
  std::atomic<bool> shorter_ended = false, longer_ended = false;
  std::thread waiting_short([&] { shorter_ended = mixer.wait(shorter); });
  std::thread waiting_long([&] { longer_ended = mixer.wait(longer); });

  mixed(mixer, ToneMixer::frames_for(10));
  waiting_short.join();
  EXPECT_TRUE(shorter_ended);
  mixed(mixer, ToneMixer::frames_for(20) - 1);
  EXPECT_FALSE(longer_ended) << "a frame is still to play";
  mixed(mixer, 1);
  waiting_long.join();
  EXPECT_TRUE(longer_ended);
}

TEST_F(TonesStarted, ShutdownWakesWaitersWithFailureAndRefusesTones) {
  std::vector<std::thread> waiters;
  std::atomic<int> played = 0, woken = 0;
  for (int i = 0; i < 3; ++i) {
    const ToneMixer::Voice voice = mixer.add(500 + 100 * i, 1000);
    waiters.emplace_back([&, voice] {
      played += mixer.wait(voice);
      ++woken;
    });
  }
  mixed(mixer, 480);
  mixer.shutdown();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_EQ(played, 0);
  EXPECT_EQ(peak(mixed(mixer, 480)), 0);

  const ToneMixer::Voice refused = mixer.add(800, 10);
  EXPECT_EQ(refused, ToneMixer::kNoVoice);
  EXPECT_FALSE(mixer.wait(refused));

  // Started again, it plays once more.
  mixer.start();
  const ToneMixer::Voice again = mixer.add(800, 10);
  EXPECT_GT(peak(mixed(mixer, 480)), 0);
  EXPECT_TRUE(mixer.wait(again));
}

TEST(ToneMixer, TakesNoTonesUntilStarted) {
  ToneMixer mixer;
  EXPECT_EQ(mixer.add(800, 10), ToneMixer::kNoVoice);
}

}  // namespace
}  // namespace quillop
