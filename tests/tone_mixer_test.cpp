#include "platform/audio/tone_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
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
  const auto out = mixed(mixer, tone_frames(500));
  int sign_changes = 0;
  for (std::size_t i = 1; i < out.size(); ++i) sign_changes += (out[i - 1] < 0) != (out[i] < 0);
  // Two sign changes a period, over half a second.
  EXPECT_NEAR(sign_changes / 2.0 / 0.5, 800, 2);
  EXPECT_EQ(peak(out), kToneAmplitude);
}

TEST_F(TonesStarted, FadesInAndOutFromNearSilence) {
  mixer.add(800, 100);
  const auto out = mixed(mixer, tone_frames(100));
  const int quiet = kToneAmplitude / 100;
  EXPECT_LE(std::abs(out.front()), quiet);
  EXPECT_LE(std::abs(out.back()), quiet);
  for (int i = 1; i < kToneFadeFrames; ++i) {
    ASSERT_LE(std::abs(out[i - 1]), std::abs(out[i])) << "frame " << i;
    ASSERT_LE(std::abs(out[out.size() - i]), std::abs(out[out.size() - i - 1])) << "frame -" << i;
  }
  EXPECT_EQ(std::abs(out[kToneFadeFrames]), kToneAmplitude);
}

TEST_F(TonesStarted, VoicesAtOnceAddUpWithoutOverflow) {
  mixer.add(800, 100);
  const int one = peak(mixed(mixer, tone_frames(100)));
  mixer.add(800, 100);
  mixer.add(600, 100);
  const int two = peak(mixed(mixer, tone_frames(100)));
  EXPECT_GT(two, one);
  EXPECT_EQ(two, 2 * kToneAmplitude);

  // Six voices in step would reach 1.5 times full scale: they clamp rather than wrap round.
  for (int i = 0; i < 6; ++i) mixer.add(800, 100);
  const auto loud = mixed(mixer, tone_frames(100));
  const int f = kToneFadeFrames;
  for (int i = f; i < tone_frames(100) - f; ++i) {
    ASSERT_GE(std::abs(loud[i]), 32767) << "frame " << i;
    ASSERT_EQ(loud[i] > 0, (i % 60) < 30) << "frame " << i;  // 800 Hz: 30 frames up, 30 down
  }
}

// Mixed as a sound device asks for it: in blocks of `block` frames.
std::vector<std::int16_t> mixed_in_blocks(ToneMixer& mixer, std::int64_t frames, int block) {
  std::vector<std::int16_t> out;
  while (std::int64_t(out.size()) < frames) {
    const auto part = mixed(mixer, block);
    out.insert(out.end(), part.begin(), part.end());
  }
  out.resize(std::size_t(frames));
  return out;
}

const std::vector<std::pair<int, int>> kJingle{
    {800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}};

// Adds the jingle's tones from frame `start` on, each where the one before ends.
void add_jingle(ToneMixer& mixer, std::int64_t start) {
  for (const auto& [hertz, ms] : kJingle) {
    mixer.add_at(hertz, ms, start);
    start += tone_frames(ms);
  }
}

// One jingle alone, as a device hears it from its first frame on.
std::vector<std::int16_t> one_jingle() {
  ToneMixer mixer;
  mixer.start();
  add_jingle(mixer, 0);
  return mixed(mixer, tone_frames(460));
}

// The five tones of a jingle sound as one unbroken stretch of 460 ms, each at its frequency
// for its length, however the device cuts the sound into blocks.
TEST_F(TonesStarted, TonesPlacedEndToEndJoinWithoutAGap) {
  for (int block : {512, 441, 4096}) {
    SCOPED_TRACE(block);
    mixed(mixer, 100);  // the device has been playing for a while
    add_jingle(mixer, mixer.mixed());
    const auto out = mixed_in_blocks(mixer, tone_frames(600), block);
    const auto first_silent = std::find(out.begin(), out.end(), 0) - out.begin();
    EXPECT_EQ(first_silent, tone_frames(460));
    EXPECT_EQ(peak({out.begin() + first_silent, out.end()}), 0);

    std::int64_t from = 0;
    for (const auto& [hertz, ms] : kJingle) {
      SCOPED_TRACE(hertz);
      const std::int64_t to = from + tone_frames(ms);
      // Every half period of the square wave is a run of one sign; a seam in the middle of a
      // tone or at the wrong frame would break the count.
      int sign_changes = 0;
      for (std::int64_t i = from + 1; i < to; ++i) sign_changes += (out[i - 1] < 0) != (out[i] < 0);
      EXPECT_NEAR(sign_changes, 2.0 * hertz * ms / 1000, 1);
      EXPECT_EQ(std::abs(out[std::size_t((from + to) / 2)]), kToneAmplitude);
      from = to;
    }
  }
}

// Two jingles on one frame are one jingle twice as loud, sample for sample; one a block later
// is the same jingle shifted.
TEST_F(TonesStarted, TwoJinglesAreMixedTogether) {
  const auto one = one_jingle();
  for (int later_by : {0, 512}) {
    SCOPED_TRACE(later_by);
    const std::int64_t start = mixer.mixed();
    add_jingle(mixer, start);
    add_jingle(mixer, start + later_by);
    const auto both = mixed_in_blocks(mixer, tone_frames(600), 512);
    for (std::size_t i = 0; i < one.size(); ++i) {
      const int second = i >= std::size_t(later_by) ? one[i - later_by] : 0;
      ASSERT_EQ(both[i], one[i] + second) << "frame " << i;
    }
  }
}

// A tone placed on a frame already mixed past loses what was mixed and plays the rest in
// step: its samples from then on are the very samples it would have had, heard whole.
TEST_F(TonesStarted, ToneAddedLateSoundsOnInStep) {
  const auto one = one_jingle();
  mixed(mixer, 1000);
  add_jingle(mixer, 1000 - 2000);  // 2000 frames late
  const auto rest = mixed(mixer, tone_frames(460) - 2000);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), one.begin() + 2000));
}

// The tones that one pass starts begin on one frame: the frame for the moment the pass began
// plus the latency, whenever each is asked for and however the device runs in between, even
// across a stall that sets the clock's mapping afresh. Passes a few milliseconds apart start
// those milliseconds apart, never a block apart.
TEST(ToneMixer, TonesOfOnePassStartOnOneFrame) {
  constexpr int kBlock = 1024;
  constexpr std::int64_t kLatency = 2 * kBlock;
  using std::chrono::microseconds;
  const auto block_time = microseconds(kBlock * 1'000'000 / kToneRate);
  ToneMixer mixer(kLatency);
  mixer.start();
  std::vector<std::int16_t> out(kBlock);
  ToneMixer::Clock::time_point now{};
  // The device has been playing a while, a block every 21.3 ms.
  for (int i = 0; i < 10; ++i, now += block_time) mixer.mix(out.data(), kBlock, now);
  const std::int64_t heard_now = 10 * kBlock;
  const auto at = [&](double ms) { return now + microseconds(std::int64_t(ms * 1000)); };
  const auto frames = [](double ms) { return std::int64_t(ms * kToneRate / 1000); };

  const PassStamp tick{1001, at(20.5)}, next_tick{1002, at(21.5)};
  const std::int64_t first = mixer.first_frame(tick);
  EXPECT_NEAR(first, heard_now + frames(20.5) + kLatency, 1);
  mixer.mix(out.data(), kBlock, now + block_time);  // the device takes a block in between
  EXPECT_EQ(mixer.first_frame(tick), first);
  EXPECT_NEAR(mixer.first_frame(next_tick) - first, frames(1.0), 1);
  // A stall: the device comes back half a second late, and the mapping is set afresh.
  mixer.mix(out.data(), kBlock, now + microseconds(500'000));
  EXPECT_EQ(mixer.first_frame(tick), first) << "the pass keeps its frame";
  EXPECT_EQ(mixer.first_frame(PassStamp::none(now + microseconds(500'000))),
            mixer.mixed() - kBlock + kLatency)
      << "no pass: placed by its moment";
}

// Asked for before the device has ever mixed, a pass's tones start the latency after the
// first frame; where the device has run ahead of the clock, still no earlier than the next
// frame mixed; where the device's calls stray from the clock by more than a block, the
// mapping is set afresh at the next call. Without a latency the mixer keeps off the clock.
TEST(ToneMixer, LatencyNeverPlacesAToneInFramesAlreadyMixed) {
  ToneMixer mixer(2048);
  mixer.start();
  const ToneMixer::Clock::time_point t0{};
  EXPECT_EQ(mixer.first_frame(PassStamp::none(t0)), 2048);
  std::vector<std::int16_t> out(4096);
  mixer.mix(out.data(), 4096, t0);
  mixer.mix(out.data(), 4096, t0);  // a block early, as a device filling its buffer is
  EXPECT_EQ(mixer.first_frame(PassStamp::none(t0)), 8192);
  mixer.mix(out.data(), 4096, t0);  // two blocks ahead: mapped afresh, 8192 heard at t0
  EXPECT_EQ(mixer.first_frame(PassStamp::none(t0 + std::chrono::milliseconds(50))),
            8192 + 2400 + 2048);

  ToneMixer off_the_clock;
  off_the_clock.start();
  off_the_clock.mix(out.data(), 4096, t0);
  EXPECT_EQ(off_the_clock.first_frame(PassStamp::none(t0 + std::chrono::seconds(5))), 4096);
}

// A waiter goes as soon as what is left of its tone lies within the lead of 200 ms, so that
// it has that long to add the tone that follows before mixing gets there.
TEST_F(TonesStarted, WaiterGoesWhenItsToneEndsWithinTheLead) {
  const ToneMixer::Voice near = mixer.add(800, 150);
  EXPECT_TRUE(mixer.wait(near)) << "ends within the lead already";
  const ToneMixer::Voice far =
      mixer.add_at(800, 40, ToneMixer::kLeadFrames);  // ends 1920 frames past the lead
  std::atomic<bool> released = false, played = false;
  std::thread waiting([&] {
    played = mixer.wait(far);
    released = true;
  });
  while (mixer.blocked() == 0) std::this_thread::yield();
  mixed(mixer, 1900);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(released) << "20 frames more than the lead are left";
  EXPECT_EQ(mixer.blocked(), 1);
  mixed(mixer, 20);
  waiting.join();
  EXPECT_TRUE(played);
  EXPECT_EQ(mixer.blocked(), 0);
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

TEST_F(TonesStarted, VoicesFromBeforeAShutdownFailOnceReopened) {
  const ToneMixer::Voice ended = mixer.add(800, 10);
  mixed(mixer, 480);  // mixed to its end
  const ToneMixer::Voice cut = mixer.add(800, 1000);
  for (int session = 0; session < 3; ++session) {
    mixer.shutdown();
    mixer.start();
    // Waited on only after the cut, by a thread late to ask, as a jingle's may be.
    EXPECT_FALSE(mixer.wait(cut));
    EXPECT_FALSE(mixer.wait(ended)) << "it played on a mixer since shut down";
    const ToneMixer::Voice fresh = mixer.add(800, 10);
    mixed(mixer, 480);
    EXPECT_TRUE(mixer.wait(fresh)) << "session " << session;
  }
}

TEST(ToneMixer, TakesNoTonesUntilStarted) {
  ToneMixer mixer;
  EXPECT_EQ(mixer.add(800, 10), ToneMixer::kNoVoice);
}

}  // namespace
}  // namespace quillop
