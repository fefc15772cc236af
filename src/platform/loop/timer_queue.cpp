// The event loop's one-shot timers: see timer_queue.h for the rule a pass follows.
#include "platform/loop/timer_queue.h"

namespace quillop {

TimerId TimerQueue::add(TimePoint deadline, std::function<void()> fire) {
  const TimerId id = next_id_++;
  queue_.emplace(Key{deadline, id}, std::move(fire));
  deadlines_.emplace(id, deadline);
  return id;
}

void TimerQueue::cancel(TimerId id) {
  const auto found = deadlines_.find(id);
  if (found == deadlines_.end()) return;
  queue_.erase(Key{found->second, id});
  deadlines_.erase(found);
}

std::optional<TimerQueue::TimePoint> TimerQueue::next_deadline() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.first;
}

int TimerQueue::fire_due(TimePoint now) {
  const TimerId newest = next_id_ - 1;
  int fired = 0;
  // From the front each time: a callback may cancel or arm any timer.
  for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now;) {
    const TimerId id = it->first.second;
    if (id > newest) {  // armed during this pass
      ++it;
      continue;
    }
    std::function<void()> fire = std::move(it->second);
    queue_.erase(it);
    deadlines_.erase(id);
    fire();
    ++fired;
    it = queue_.begin();
  }
  return fired;
}

}  // namespace quillop
