// Detached std::threads and a seeded std::mt19937_64. See system_devices.h.
#include "platform/system/system_devices.h"

#include <new>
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

SystemRandom::SystemRandom() {
  std::random_device entropy;
  std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
  engine_.seed(seed);
}

int SystemRandom::uniform_int(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

}  // namespace quillop
