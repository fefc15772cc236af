#include "platform/audio/device_tones.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/tone_mixer.h"

namespace quillop {
namespace {

constexpr auto kLongEnough = std::chrono::seconds(20);  // only a hung test takes as long

// A sound device the test plugs in and pulls out, whose thread is the test's own: it mixes
// when the test says so. An open may be made to hang until the test lets it through.
class FakeDevice final : public SoundDevice {
 public:
  bool open(ToneMixer& mixer, std::function<void()> gone, std::string* problem) override {
    std::unique_lock lock(mutex_);
    ++opens;
    opening_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hang; });
    opening_ = false;
    if (!there) {
      *problem = "no sound: nothing plugged in";
      return false;
    }
    mixer_ = &mixer;
    gone_ = std::move(gone);
    return true;
  }
  void close() override {
    std::lock_guard lock(mutex_);
    mixer_ = nullptr;
    ++closes;
    changed_.notify_all();
  }

  // The device's thread at work: mixes blocks until the device is let go (true), as a real
  // one does in silence; false if it is still open after kLongEnough.
  bool mix_until_let_go() {
    std::vector<std::int16_t> block(1024);
    const auto until = std::chrono::steady_clock::now() + kLongEnough;
    for (;;) {
      std::lock_guard lock(mutex_);
      if (!mixer_) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      mixer_->mix(block.data(), int(block.size()));
    }
  }
  // Pulled out: the device's thread finds it gone.
  void pull_out() {
    std::function<void()> gone;
    {
      std::lock_guard lock(mutex_);
      there = false;
      gone = gone_;
    }
    gone();
  }
  void plug_in() {
    std::lock_guard lock(mutex_);
    there = true;
  }
  void set_hang(bool on) {
    std::lock_guard lock(mutex_);
    hang = on;
    changed_.notify_all();
  }
  bool wait(const std::function<bool()>& state) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLongEnough, state);
  }
  bool opening() const { return opening_; }

  int opens = 0, closes = 0;
  bool there = true, hang = false;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  ToneMixer* mixer_ = nullptr;
  std::function<void()> gone_;
  bool opening_ = false;
};

class DeviceTonesTest : public testing::Test {
 protected:
  DeviceTonesTest() {
    tones.tell([this](const std::string& problem) {
      std::lock_guard lock(news_mutex);
      news.push_back(problem);
    });
  }
  std::vector<std::string> told() {
    std::lock_guard lock(news_mutex);
    return news;
  }
  bool let_go_with_close(int closes) {
    return device.mix_until_let_go() && device.wait([&] { return device.closes == closes; });
  }

  FakeDevice device;
  DeviceTones tones{device, 0};
  std::mutex news_mutex;
  std::vector<std::string> news;
};

const std::string kGone = "no sound: the sound device went away";

// A game started without sound says so once, and its next tone once there is a device sounds
// on it, with one line that sound is back; each tone in between looks once, saying nothing.
TEST_F(DeviceTonesTest, ADeviceThatComesLaterServesTheNextTone) {
  device.there = false;
  EXPECT_FALSE(tones.open());
  EXPECT_EQ(tones.problem(), "no sound: nothing plugged in");
  EXPECT_FALSE(tones.play_tone(440, 10));
  EXPECT_FALSE(tones.play_tone(440, 10));
  EXPECT_EQ(device.opens, 3) << "each tone looks for a device";
  device.plug_in();
  EXPECT_TRUE(tones.play_tone(440, 10));
  EXPECT_TRUE(tones.device_open());
  EXPECT_EQ(tones.problem(), "");
  EXPECT_EQ(told(), (std::vector<std::string>{"no sound: nothing plugged in", ""}));
}

// In silence the device is let go; the next tone opens it afresh, which the player is not
// told of: nothing went.
TEST_F(DeviceTonesTest, InSilenceTheDeviceIsLetGoAndTheNextToneOpensItAfresh) {
  ASSERT_TRUE(tones.open());
  EXPECT_TRUE(tones.play_tone(440, 10));
  ASSERT_TRUE(let_go_with_close(1));
  EXPECT_FALSE(tones.device_open());
  EXPECT_TRUE(tones.play_tone(440, 10));
  EXPECT_EQ(device.opens, 2);
  EXPECT_TRUE(tones.device_open());
  EXPECT_TRUE(told().empty());
}

// A device that goes away cuts the tone it plays at once and is let go, with one line for the
// player, however many tones then find nothing; plugged back, the next tone sounds on it.
TEST_F(DeviceTonesTest, ADeviceGoneMidToneCutsItSaysSoOnceAndTheNextToneFindsItBack) {
  ASSERT_TRUE(tones.open());
  std::atomic<bool> played = true;
  std::thread long_tone([&] { played = tones.play_tone(440, 60'000); });
  device.pull_out();
  long_tone.join();
  EXPECT_FALSE(played);
  ASSERT_TRUE(device.wait([&] { return device.closes == 1; })) << "the gone device let go";
  EXPECT_FALSE(tones.play_tone(440, 10)) << "nothing there";
  EXPECT_FALSE(tones.play_tone(440, 10));
  EXPECT_EQ(told(), (std::vector<std::string>{kGone}));
  device.plug_in();
  EXPECT_TRUE(tones.play_tone(440, 10));
  EXPECT_EQ(told(), (std::vector<std::string>{kGone, ""}));
}

// Two jingles asked for at one moment open one device, and both sound on it.
TEST_F(DeviceTonesTest, TonesOfOneMomentOpenTheDeviceOnce) {
  ASSERT_TRUE(tones.open());
  ASSERT_TRUE(let_go_with_close(1));
  std::atomic<int> played = 0;
  std::thread other([&] { played += tones.play_tone(440, 10); });
  played += tones.play_tone(440, 10);
  other.join();
  EXPECT_EQ(played, 2);
  EXPECT_EQ(device.opens, 2);
}

// Closing waits for nothing, not even an open that hangs on a sound server that does not
// answer; what that open opens takes no tone and is let go.
TEST_F(DeviceTonesTest, ClosingWaitsForNoOpenAndWhatThatOpensIsLetGo) {
  ASSERT_TRUE(tones.open());
  ASSERT_TRUE(let_go_with_close(1));
  device.set_hang(true);
  std::atomic<bool> played = true;
  std::thread asking([&] { played = tones.play_tone(440, 10); });
  ASSERT_TRUE(device.wait([&] { return device.opening(); }));
  tones.close();  // a close that waited for the open would hang here
  device.set_hang(false);
  asking.join();
  EXPECT_FALSE(played);
  EXPECT_TRUE(device.wait([&] { return device.closes == 2; })) << "let go";
  EXPECT_FALSE(tones.play_tone(440, 10)) << "closed";
}

}  // namespace
}  // namespace quillop
