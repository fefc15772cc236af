// The bucket's refill, by the time since the message before.
#include "relay/rate_bucket.h"

#include <algorithm>

namespace quillop::relay {

bool RateBucket::take(Clock::time_point now) {
  if (now > last_) {
    double seconds = std::chrono::duration<double>(now - last_).count();
    tokens_ = std::min(burst_, tokens_ + seconds * per_second_);
    last_ = now;
  }
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

}  // namespace quillop::relay
