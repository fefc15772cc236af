// The pass stamps: one counter for the process, one stamp a thread. See pass_stamp.h.
#include "platform/loop/pass_stamp.h"

namespace quillop {
namespace {

std::atomic<std::uint64_t> passes_begun{0};
thread_local PassStamp this_thread_stamp;
thread_local bool this_thread_owes = false;  // started by a launcher, not settled yet

}  // namespace

PassStamp PassStamp::begin(Clock::time_point at) {
  this_thread_stamp = PassStamp{passes_begun.fetch_add(1, std::memory_order_relaxed) + 1, at,
                                std::make_shared<std::atomic<int>>(0)};
  this_thread_owes = false;
  return this_thread_stamp;
}

PassStamp PassStamp::current() {
  if (this_thread_stamp.number == 0) return none(Clock::now());
  return this_thread_stamp;
}

PassStamp PassStamp::launching() {
  const PassStamp stamp = current();
  if (stamp.unsettled) stamp.unsettled->fetch_add(1);
  return stamp;
}

void PassStamp::settle_launch(const PassStamp& stamp) {
  if (stamp.unsettled) stamp.unsettled->fetch_sub(1);
}

void PassStamp::carry(const PassStamp& stamp, bool launched) {
  this_thread_stamp = stamp;
  this_thread_owes = launched && stamp.unsettled != nullptr;
}

void PassStamp::settle() {
  if (!this_thread_owes) return;
  this_thread_owes = false;
  this_thread_stamp.unsettled->fetch_sub(1);
}

}  // namespace quillop
