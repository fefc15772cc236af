// The pass stamps: one counter for the process, one stamp a thread. See pass_stamp.h.
#include "platform/loop/pass_stamp.h"

#include <atomic>

namespace quillop {
namespace {

std::atomic<std::uint64_t> passes_begun{0};
thread_local PassStamp this_thread_stamp;

}  // namespace

PassStamp PassStamp::begin(Clock::time_point at) {
  this_thread_stamp = PassStamp{passes_begun.fetch_add(1, std::memory_order_relaxed) + 1, at};
  return this_thread_stamp;
}

PassStamp PassStamp::current() {
  if (this_thread_stamp.number == 0) return PassStamp{0, Clock::now()};
  return this_thread_stamp;
}

void PassStamp::carry(const PassStamp& stamp) {
  this_thread_stamp = stamp;
}

}  // namespace quillop
