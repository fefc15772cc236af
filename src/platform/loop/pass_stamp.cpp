// The pass stamps: one counter for the process, one stamp a thread, and each pass's count of
// unsettled threads in a ring of slots. See pass_stamp.h.
#include "platform/loop/pass_stamp.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace quillop {
namespace {

std::atomic<std::uint64_t> passes_begun{0};
// Plain data, so that a thread ending frees nothing of it (thread-local objects with
// destructors are not safe at thread exit everywhere the game runs).
thread_local PassStamp this_thread_stamp;
thread_local bool this_thread_owes = false;  // started by a launcher, not settled yet

// A pass's count of unsettled threads: a slot of a ring that holds the pass's number in its
// high bits and the count in its low 16, so that a stamp needs nothing but its number. A slot
// serves a later pass 256 passes on (4 s of play): a thread that has not settled by then
// changes nothing, since its number no longer matches.
constexpr std::size_t kSlots = 256;
constexpr unsigned kCountBits = 16;
std::array<std::atomic<std::uint64_t>, kSlots> slots{};

std::atomic<std::uint64_t>& slot_of(std::uint64_t number) {
  return slots[number % kSlots];
}

// Adds `by` to the count of pass `number`, while the slot is still that pass's and the count
// stays within its bits.
void count(std::uint64_t number, int by) {
  if (number == 0) return;
  std::atomic<std::uint64_t>& slot = slot_of(number);
  std::uint64_t value = slot.load();
  while ((value >> kCountBits) == number) {
    const std::uint64_t n = value & ((1u << kCountBits) - 1);
    if ((by < 0 && n == 0) || (by > 0 && n + 1 >= (1u << kCountBits))) return;
    if (slot.compare_exchange_weak(value, by > 0 ? value + 1 : value - 1)) return;
  }
}

}  // namespace

bool PassStamp::settled() const {
  if (number == 0) return true;
  const std::uint64_t value = slot_of(number).load();
  return (value >> kCountBits) != number || (value & ((1u << kCountBits) - 1)) == 0;
}

PassStamp PassStamp::begin(Clock::time_point at) {
  const std::uint64_t number = passes_begun.fetch_add(1, std::memory_order_relaxed) + 1;
  slot_of(number).store(number << kCountBits);
  this_thread_stamp = PassStamp{number, at};
  this_thread_owes = false;
  return this_thread_stamp;
}

PassStamp PassStamp::current() {
  if (this_thread_stamp.number == 0) return none(Clock::now());
  return this_thread_stamp;
}

PassStamp PassStamp::launching() {
  const PassStamp stamp = current();
  count(stamp.number, +1);
  return stamp;
}

void PassStamp::settle_launch(const PassStamp& stamp) {
  count(stamp.number, -1);
}

void PassStamp::carry(const PassStamp& stamp, bool launched) {
  this_thread_stamp = stamp;
  this_thread_owes = launched && stamp.number != 0;
}

void PassStamp::settle() {
  if (!this_thread_owes) return;
  this_thread_owes = false;
  count(this_thread_stamp.number, -1);
}

}  // namespace quillop
