// Tones on a device opened for them and let go in silence. See device_tones.h.
#include "platform/audio/device_tones.h"

#include <utility>

namespace quillop {

DeviceTones::DeviceTones(SoundDevice& device, std::int64_t start_latency)
    : device_(device), mixer_(start_latency), keeper_([this] { keep(); }) {}

DeviceTones::~DeviceTones() {
  close();
  {
    std::lock_guard lock(mutex_);
    if (open_) let_go_locked();
    ending_ = true;
  }
  opened_.notify_all();
  keeper_.join();
}

void DeviceTones::tell(News news) {
  std::lock_guard lock(mutex_);
  news_ = std::move(news);
}

bool DeviceTones::open() {
  wanted_ = true;
  std::lock_guard lock(mutex_);
  return usable_locked() || open_locked();
}

void DeviceTones::close() {
  wanted_ = false;
  // Every waiter at once. The device is closed here unless an open or a placing holds the
  // lock: that one may wait on a sound server that does not answer, and closing never waits.
  // Then the device, taking no tones, is let go by whoever comes next: the keeper at once,
  // or open().
  mixer_.shutdown();
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock) return;
  if (open_) let_go_locked();
  device_.end();
}

std::string DeviceTones::problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

bool DeviceTones::device_open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool DeviceTones::play_tone(int hertz, int milliseconds) {
  ToneMixer::Voice voice = ToneMixer::kNoVoice;
  {
    // Placed under the lock, so that the keeper never lets the device go between its opening
    // and the tone that asked for it.
    std::lock_guard lock(mutex_);
    if (!wanted_ || (!usable_locked() && !open_locked())) return false;
    voice = tones_.place(hertz, milliseconds);
  }
  return mixer_.wait(voice);
}

bool DeviceTones::usable_locked() {
  if (!open_) return false;
  if (mixer_.started()) return true;
  let_go_locked();
  return false;
}

bool DeviceTones::open_locked() {
  gone_ = false;
  // Taking tones before the device's thread first mixes; a fresh mapping from its first block.
  mixer_.start();
  std::string problem;
  if (!device_.open(
          mixer_, [this] { gone(); }, &problem)) {
    mixer_.shutdown();
    problem_ = problem;
    say(problem);
    return false;
  }
  problem_.clear();
  open_ = true;
  ++openings_;
  if (silent_told_) say("");
  opened_.notify_all();
  return true;
}

void DeviceTones::let_go_locked() {
  mixer_.shutdown();
  device_.close();
  open_ = false;
  if (gone_) say("no sound: the sound device went away");
}

void DeviceTones::say(const std::string& problem) {
  // Once as sound goes, however many opens fail after that; once as it comes back.
  const bool silent = !problem.empty();
  if (silent == silent_told_) return;
  silent_told_ = silent;
  if (news_) news_(problem);
}

void DeviceTones::gone() {
  // From the device's own thread, which closing the device joins with the lock held: no lock
  // here. The cut wakes every waiter with a failure, and the keeper.
  if (!gone_.exchange(true)) mixer_.shutdown();
}

void DeviceTones::keep() {
  std::unique_lock lock(mutex_);
  for (;;) {
    opened_.wait(lock, [this] { return open_ || ending_; });
    if (ending_) return;
    const unsigned opening = openings_;
    lock.unlock();
    const bool idle = mixer_.wait_idle();  // false once it takes no tones: gone, or closed
    lock.lock();
    if (!open_ || openings_ != opening) continue;    // let go meanwhile
    if (idle && !mixer_.retire_if_idle()) continue;  // a tone came in: the next silence
    let_go_locked();
    // A close that found the lock held left the sound system up: ended here, so the next
    // open starts it afresh.
    if (!wanted_) device_.end();
  }
}

}  // namespace quillop
