// What the desktop's keeper of silence (platform/sdl/sdl_tones.cpp) relies on SDL for: a
// device's lock, held, keeps its thread from asking for a block, so that it sleeps on the
// lock instead of being fed silence. SDL2 takes that lock around every block it asks for;
// SDL3 no longer does, and there the keeper would leave a busy thread behind. This test
// fails then.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "support/environment.h"

namespace quillop {
namespace {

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

TEST(SdlAudioLock, TheDeviceAsksForNoBlockWhileItsLockIsHeld) {
  const std::string file =
      testing::TempDir() + "quillop_audio_lock_" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".raw";
  testing_env::set("SDL_AUDIODRIVER", "disk");
  testing_env::set("SDL_DISKAUDIOFILE", file);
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
  std::remove(file.c_str());
}

}  // namespace
}  // namespace quillop
