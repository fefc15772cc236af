// Jingles on real threads through MixerTones, mixed by a stand-in device that takes a block
// only once every thread has had its say: what comes out depends on the frames the tones are
// placed on, never on how the machine schedules the threads.
#include "platform/audio/mixer_tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/tone_mixer.h"
#include "platform/system/system_devices.h"

namespace quillop {
namespace {

using Clock = ToneMixer::Clock;
constexpr int kBlock = 1024;
const std::vector<std::pair<int, int>> kJingle{
    {800, 70}, {600, 70}, {450, 70}, {300, 100}, {200, 150}};

// One jingle alone, as a device hears it from its first frame on.
std::vector<std::int16_t> one_jingle() {
  ToneMixer mixer;
  mixer.start();
  std::int64_t start = 0;
  for (const auto& [hertz, ms] : kJingle) {
    mixer.add_at(hertz, ms, start);
    start += tone_frames(ms);
  }
  std::vector<std::int16_t> out(static_cast<std::size_t>(start));
  mixer.mix(out.data(), int(start));
  return out;
}

// The sound device, standing in: a block every 21.3 ms of its own clock, each taken once every
// jingle thread is blocked on a tone, done, or held back by the test.
class Device {
 public:
  explicit Device(ToneMixer& mixer) : mixer_(mixer) {}

  void block() {
    std::vector<std::int16_t> out(kBlock);
    mixer_.mix(out.data(), kBlock, now_);
    now_ += std::chrono::microseconds(kBlock * 1'000'000LL / kToneRate);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // Mixes until `settled(blocked)` says every thread has had its say, then one block.
  void block_when(const std::function<bool(int)>& settled) {
    while (!settled(mixer_.blocked())) std::this_thread::yield();
    block();
  }
  Clock::time_point now() const { return now_; }

  std::vector<std::int16_t> heard;

 private:
  ToneMixer& mixer_;
  Clock::time_point now_ = Clock::now();
};

// Two deaths on one tick: the jingles' threads start 5 ms apart in real time, and the second
// comes back from its third tone 150 ms late, by the device's frames. Both start on one frame
// and keep in step, with no gap: what is heard is one jingle twice as loud, sample for sample.
TEST(MixerTones, JinglesOfOnePassSoundAsOneHoweverLateTheirThreadsRun) {
  ToneMixer mixer(2 * kBlock);
  mixer.start();
  MixerTones tones(mixer);
  Device device(mixer);
  for (int i = 0; i < 5; ++i) device.block();  // the device has been playing a while
  const std::size_t before = device.heard.size();

  std::atomic<int> done = 0, held = 0;
  std::atomic<bool> go_on = false, all_played = true;
  const auto jingle = [&](bool late) {
    for (std::size_t i = 0; i < kJingle.size(); ++i) {
      all_played = tones.play_tone(kJingle[i].first, kJingle[i].second) && all_played;
      if (late && i == 2) {
        held = 1;  // the test lets it go
        while (!go_on) std::this_thread::yield();
      }
    }
    ++done;
  };
  SystemThreads threads;
  std::thread loop([&] {  // the event loop's thread: one pass starts both
    PassStamp::begin(device.now());
    threads.start_detached([&] { jingle(false); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    threads.start_detached([&] { jingle(true); });
  });
  loop.join();

  const auto settled = [&](int blocked) { return blocked + done + held == 2; };
  while (held == 0 && done < 2) device.block_when(settled);
  for (int i = 0; i < 7; ++i) device.block_when(settled);  // 150 ms of frames
  held = 0;  // from now on it counts as blocked again only once it waits on its next tone
  go_on = true;
  while (done < 2 || device.heard.size() < before + 48000) device.block_when(settled);
  EXPECT_TRUE(all_played);

  const auto one = one_jingle();
  const auto first = std::find_if(device.heard.begin() + before, device.heard.end(),
                                  [](auto s) { return s != 0; });
  ASSERT_NE(first, device.heard.end());
  EXPECT_NEAR(double(first - device.heard.begin()), double(before + 2 * kBlock), 1)
      << "the latency after the pass";
  for (std::size_t i = 0; i < one.size(); ++i)
    ASSERT_EQ(first[std::ptrdiff_t(i)], 2 * one[i]) << "frame " << i;
  EXPECT_TRUE(std::all_of(first + std::ptrdiff_t(one.size()), device.heard.end(),
                          [](auto s) { return s == 0; }));
}

// A thread that gets going far later than the latency (100 ms here, by the real clock) holds
// back the frame where its pass's tones begin: the device waits for it rather than mix its
// twin's first tone alone, and what is heard is still one jingle twice as loud, from the
// first sample on.
TEST(MixerTones, AThreadFarLaterThanTheLatencyStillSoundsWithItsTwin) {
  ToneMixer mixer(2 * kBlock);
  mixer.start();
  MixerTones tones(mixer);
  Device device(mixer);
  for (int i = 0; i < 5; ++i) device.block();
  const std::size_t before = device.heard.size();
  std::atomic<int> done = 0, going = 1;
  const auto jingle = [&] {
    for (const auto& [hertz, ms] : kJingle) tones.play_tone(hertz, ms);
    ++done;
  };
  SystemThreads threads;
  std::thread([&] {
    PassStamp::begin(device.now());
    threads.start_detached(jingle);
    threads.start_detached([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ++going;
      jingle();
    });
  }).join();
  // The device runs on as soon as the threads it knows of have had their say.
  const auto settled = [&](int blocked) { return blocked + done >= going; };
  while (done < 2 || device.heard.size() < before + 48000) device.block_when(settled);

  const auto one = one_jingle();
  const auto first = std::find_if(device.heard.begin() + before, device.heard.end(),
                                  [](auto s) { return s != 0; });
  ASSERT_NE(first, device.heard.end());
  for (std::size_t i = 0; i < one.size(); ++i)
    ASSERT_EQ(first[std::ptrdiff_t(i)], 2 * one[i]) << "frame " << i;
}

// A thread that plays again long after its last tone ended starts afresh by the moment it
// asks, not where the last tone ended; a tone the mixer refuses fails at once.
TEST(MixerTones, AThreadBackLongAfterStartsAfreshAndAClosedMixerRefuses) {
  ToneMixer mixer(2 * kBlock);
  mixer.start();
  MixerTones tones(mixer);
  Device device(mixer);
  std::thread([&] {
    EXPECT_TRUE(tones.play_tone(800, 10));
    for (int i = 0; i < 30; ++i) device.block();  // 640 ms on
    EXPECT_TRUE(tones.play_tone(600, 10));
  }).join();
  device.block();
  const auto first =
      std::find_if(device.heard.begin(), device.heard.end(), [](auto s) { return s != 0; });
  EXPECT_EQ(first - device.heard.begin(), 2 * kBlock) << "the first: the latency on";
  const auto again = std::find_if(device.heard.begin() + 10 * kBlock, device.heard.end(),
                                  [](auto s) { return s != 0; });
  EXPECT_NE(again, device.heard.end()) << "the second was heard, not placed in the past";

  mixer.shutdown();
  EXPECT_FALSE(tones.play_tone(800, 10));
}

}  // namespace
}  // namespace quillop
