#include "platform/system/system_devices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "support/no_new_threads.h"

namespace quillop {
namespace {

TEST(SystemThreads, WorkThatCannotGetAThreadIsDroppedWithoutAWord) {
  SystemThreads threads;
  auto ran = std::make_shared<std::atomic<bool>>(false);
  {
    testing::NoNewThreads none;
    if (!none.available()) GTEST_SKIP() << "threads cannot be kept from starting here";
    EXPECT_NO_THROW(threads.start_detached([ran] { *ran = true; }));
  }
  EXPECT_EQ(ran.use_count(), 1) << "the work was let go, unrun";

  // Threads start again once the system has some to give.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> started = done->get_future();
  threads.start_detached([done] { done->set_value(); });
  EXPECT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(*ran);
}

}  // namespace
}  // namespace quillop
