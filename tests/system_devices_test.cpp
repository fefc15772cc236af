#include "platform/system/system_devices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/loop/pass_stamp.h"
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

// Work started in a pass of the loop carries that pass's stamp on its thread, however late
// the system runs the thread; work started outside any pass carries none.
TEST(SystemThreads, AThreadCarriesThePassThatStartedIt) {
  SystemThreads threads;
  const auto seen_on_thread = [&threads] {
    // Shared with the thread, which may still be inside set_value when the wait returns.
    auto seen = std::make_shared<std::promise<PassStamp>>();
    auto result = seen->get_future();
    threads.start_detached([seen] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a thread slow to get going
      seen->set_value(PassStamp::current());
    });
    EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return result.get();
  };
  std::thread([&] {
    EXPECT_EQ(seen_on_thread().number, 0u) << "started outside any pass";
    const PassStamp pass = PassStamp::begin(std::chrono::steady_clock::now());
    const PassStamp first = seen_on_thread(), second = seen_on_thread();
    EXPECT_EQ(first.number, pass.number);
    EXPECT_EQ(second.number, pass.number);
    EXPECT_EQ(first.at, pass.at);
    EXPECT_EQ(second.at, pass.at);
    EXPECT_GT(PassStamp::begin(std::chrono::steady_clock::now()).number, pass.number);
  }).join();
}

}  // namespace
}  // namespace quillop
