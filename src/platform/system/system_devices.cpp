#include "platform/system/system_devices.h"

#include <thread>

namespace quillop {

void SystemThreads::start_detached(std::function<void()> work) {
  std::thread(std::move(work)).detach();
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
