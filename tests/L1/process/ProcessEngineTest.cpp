/*
 * Checks that tasks are pooled by name, that clearing a name drops its waiting tasks, and that a
 * null task throws. A PoolBlock keeps one pool busy, so tasks queued there wait until release();
 * semaphores with a time-out then show what ran.
 */
#include <gtest/gtest.h>

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <atomic>

#include "PoolBlock.h"
#include "exception/AssertionFailureError.h"
#include "process/ProcessEngine.h"

namespace {

using kilntest::PoolBlock;
using process::ProcessEngine;

TEST(ProcessEngine, TasksOfOneNameShareAPoolOtherNamesHaveTheirOwn) {
  PoolBlock block(QStringLiteral("test.shared"));
  QSemaphore ran;
  // Set before the semaphore is released, so whoever acquires that permit sees it.
  std::atomic<bool> queuedRan{false};
  ProcessEngine::processTask(QStringLiteral("test.shared"), QRunnable::create([&] {
                               queuedRan = true;
                               ran.release();
                             }));
  ProcessEngine::processTask(QStringLiteral("test.other"),
                             QRunnable::create([&] { ran.release(); }));
  ASSERT_TRUE(ran.tryAcquire(1, 10000));  // the other pool's task, past the full one
  // The block still holds the shared pool, so the permit just taken can only be from the other
  // pool.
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
  // Clearing a name that has had no task is allowed and does nothing.
  ProcessEngine::clearTasks(QStringLiteral("test.never.used"));
  block.release();
  QSemaphore after;
  // Queued after the clearing in the same pool; once it has run, tasks left from before would have
  // had their turn.
  ProcessEngine::processTask(QStringLiteral("test.clear"),
                             QRunnable::create([&] { after.release(); }));
  ASSERT_TRUE(after.tryAcquire(1, 10000));
  EXPECT_EQ(waitingRan, 0);
}

TEST(ProcessEngine, NullTaskIsAFailedAssertion) {
  try {
    ProcessEngine::processTask(QStringLiteral("test.null"), nullptr);
    // Without this, a call that returns quietly would pass the test.
    FAIL() << "no throw";
  } catch (const exception::AssertionFailureError& error) {
    EXPECT_EQ(error.furtherInformation(), QStringLiteral("Internal task is invalid"));
  }
}

}  // namespace
