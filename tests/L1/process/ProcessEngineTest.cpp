#include <gtest/gtest.h>

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <atomic>

#include "exception/AssertionFailureError.h"
#include "process/ProcessEngine.h"

namespace {

using process::ProcessEngine;

// Fills every thread of a pool until released, so that what is queued behind it waits.
class PoolBlock {
 public:
  explicit PoolBlock(const QString& pool) : _threads(QThread::idealThreadCount()) {
    for (int i = 0; i < _threads; ++i) {
      ProcessEngine::processTask(pool, QRunnable::create([this] {
                                   _started.release();
                                   _release.acquire();
                                   _ended.release();
                                 }));
    }
    _started.acquire(_threads);
  }
  // The tasks use the semaphores: they must be done with them first.
  ~PoolBlock() {
    release();
    _ended.acquire(_threads);
  }
  void release() {
    if (_released) return;
    _released = true;
    _release.release(_threads);
  }

 private:
  int _threads;
  bool _released = false;
  QSemaphore _started, _release, _ended;
};

TEST(ProcessEngine, TasksOfOneNameShareAPoolOtherNamesHaveTheirOwn) {
  PoolBlock block(QStringLiteral("test.shared"));
  QSemaphore ran;
  std::atomic<bool> queuedRan{false};
  ProcessEngine::processTask(QStringLiteral("test.shared"), QRunnable::create([&] {
                               queuedRan = true;
                               ran.release();
                             }));
  ProcessEngine::processTask(QStringLiteral("test.other"),
                             QRunnable::create([&] { ran.release(); }));
  ASSERT_TRUE(ran.tryAcquire(1, 10000));  // the other pool's task, past the full one
  EXPECT_FALSE(queuedRan);
  block.release();
  ASSERT_TRUE(ran.tryAcquire(1, 10000));
  EXPECT_TRUE(queuedRan);
}

TEST(ProcessEngine, ClearingDropsWaitingTasksOnly) {
  PoolBlock block(QStringLiteral("test.clear"));
  std::atomic<int> waitingRan{0};
  for (int i = 0; i < 3; ++i)
    ProcessEngine::processTask(QStringLiteral("test.clear"),
                               QRunnable::create([&] { ++waitingRan; }));
  ProcessEngine::clearTasks(QStringLiteral("test.clear"));
  ProcessEngine::clearTasks(QStringLiteral("test.never.used"));
  block.release();
  QSemaphore after;
  ProcessEngine::processTask(QStringLiteral("test.clear"),
                             QRunnable::create([&] { after.release(); }));
  ASSERT_TRUE(after.tryAcquire(1, 10000));
  EXPECT_EQ(waitingRan, 0);
}

TEST(ProcessEngine, NullTaskIsAFailedAssertion) {
  try {
    ProcessEngine::processTask(QStringLiteral("test.null"), nullptr);
    FAIL() << "no throw";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("Internal task is invalid"));
  }
}

}  // namespace
