// Detached std::threads, and random numbers seeded from std::random_device. See
// system_devices.h.
#include "platform/system/system_devices.h"

#include <array>
#include <cstdint>
#include <new>
#include <random>
#include <system_error>
#include <thread>

#include "platform/loop/pass_stamp.h"

namespace quillop {

void SystemThreads::start_detached(std::function<void()> work) {
  const PassStamp stamp = PassStamp::launching();
  try {
    std::thread([stamp, work = std::move(work)] {
      PassStamp::carry(stamp);
      // However the work ends, the thread has settled with its pass.
      struct Settle {
        ~Settle() { PassStamp::settle(); }
      } settle;
      work();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had (a process or thread limit reached): the work is dropped.
    PassStamp::settle_launch(stamp);
  } catch (const std::bad_alloc&) {
    // Nor the memory to hand the work over: dropped too.
    PassStamp::settle_launch(stamp);
  }
}

static std::array<std::uint32_t, 4> system_entropy() {
  std::random_device entropy;
  return {entropy(), entropy(), entropy(), entropy()};
}

SystemRandom::SystemRandom() : SeededRandom(system_entropy()) {}

}  // namespace quillop
