#include "platform/system/system_devices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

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

// Two jingles started on one tick are placed by the moment each was started, however late
// the system runs their threads.
TEST(SystemThreads, AThreadKnowsWhenItWasStarted) {
  EXPECT_FALSE(SystemThreads::started_at()) << "not a thread of the launcher";
  SystemThreads threads;
  const auto before = std::chrono::steady_clock::now();
  std::promise<std::optional<std::chrono::steady_clock::time_point>> seen;
  auto result = seen.get_future();
  threads.start_detached([&seen] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a thread slow to get going
    seen.set_value(SystemThreads::started_at());
  });
  const auto after = std::chrono::steady_clock::now();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto started = result.get();
  ASSERT_TRUE(started);
  EXPECT_GE(*started, before);
  EXPECT_LE(*started, after);
}

}  // namespace
}  // namespace quillop
