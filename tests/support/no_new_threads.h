#pragma once

#include <cstddef>

#ifdef __GLIBC__
#include <pthread.h>
#endif

namespace quillop::testing {

// While it lives, no new thread of this process can start, as when the system has run out of
// threads or of memory for their stacks: the stack every new thread gets by default is made
// larger than the address space (a glibc extension). Where that cannot be arranged,
// available() is false and threads start as ever.
class NoNewThreads {
 public:
  NoNewThreads() {
#ifdef __GLIBC__
    got_before_ = pthread_getattr_default_np(&before_) == 0;
    if (!got_before_) return;
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    available_ = pthread_attr_setstacksize(&huge, std::size_t{1} << 50) == 0 &&
                 pthread_setattr_default_np(&huge) == 0;
    pthread_attr_destroy(&huge);
#endif
  }
  ~NoNewThreads() {
#ifdef __GLIBC__
    if (!got_before_) return;
    if (available_) pthread_setattr_default_np(&before_);
    pthread_attr_destroy(&before_);
#endif
  }
  NoNewThreads(const NoNewThreads&) = delete;
  NoNewThreads& operator=(const NoNewThreads&) = delete;

  bool available() const {
    return available_;
  }

 private:
  bool available_ = false;
#ifdef __GLIBC__
  bool got_before_ = false;
  pthread_attr_t before_;
#endif
};

}  // namespace quillop::testing
