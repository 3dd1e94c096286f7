// A long task on the global pool leaves its place to short ones, however small the pool.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <condition_variable>
#include <future>
#include <mutex>

#include "util/PoolTasks.h"

TEST(LongPoolTasks, ShortTasksRunBesideThemInAPoolOfOneAndTheCountsSettle) {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->waitForDone();
  const int places = pool->maxThreadCount();
  pool->setMaxThreadCount(1);

  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  std::promise<void> started;
  util::startLongPoolTask([&] {
    started.set_value();
    std::unique_lock<std::mutex> held(lock);
    wake.wait(held, [&] { return stop; });
  });
  started.get_future().wait();

  std::promise<void> shortDone;
  pool->start([&shortDone] { shortDone.set_value(); });
  // Without the released place the short task waits for the long one, which never ends here.
  const bool ran =
      shortDone.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  {
    const std::lock_guard<std::mutex> held(lock);
    stop = true;
  }
  wake.notify_all();
  pool->waitForDone();
  EXPECT_TRUE(ran);
  EXPECT_EQ(pool->activeThreadCount(), 0);
  pool->setMaxThreadCount(places);
}
