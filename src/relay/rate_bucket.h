// How fast one peer may send: a bucket of kMessageBurst messages that refills at
// kMessagesPerSecond, on the clock the caller gives.
//
// Supports: any steady clock's time points, a clock read out of order (no refill then).
#pragma once

#include <chrono>

namespace quillop::relay {

class RateBucket {
 public:
  using Clock = std::chrono::steady_clock;

  RateBucket(double per_second, double burst, Clock::time_point now)
      : per_second_(per_second), burst_(burst), tokens_(burst), last_(now) {}

  // Whether one more message may pass at `now`; it is counted if so.
  bool take(Clock::time_point now);

 private:
  double per_second_;
  double burst_;
  double tokens_;
  Clock::time_point last_;
};

}  // namespace quillop::relay
