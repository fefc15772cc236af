// Detached std::threads, and random numbers seeded from std::random_device. See
// system_devices.h.
#include "platform/system/system_devices.h"

#include <array>
#include <cstdint>
#include <new>
#include <random>
#include <system_error>
#include <thread>

namespace quillop {
namespace {

thread_local std::optional<std::chrono::steady_clock::time_point> thread_started_at;

}  // namespace

std::optional<std::chrono::steady_clock::time_point> SystemThreads::started_at() {
  return thread_started_at;
}

void SystemThreads::start_detached(std::function<void()> work) {
  const auto asked = std::chrono::steady_clock::now();
  try {
    std::thread([asked, work = std::move(work)] {
      thread_started_at = asked;
      work();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had (a process or thread limit reached): the work is dropped.
  } catch (const std::bad_alloc&) {
    // Nor the memory to hand the work over: dropped too.
  }
}

static std::array<std::uint32_t, 4> system_entropy() {
  std::random_device entropy;
  return {entropy(), entropy(), entropy(), entropy()};
}

SystemRandom::SystemRandom() : SeededRandom(system_entropy()) {}

}  // namespace quillop
