/*
 * Checks two ways of running work off the caller's thread. runLongTask returns only when the task
 * has ended but keeps the caller's events going, reports slowness once and passes an exception on.
 * runBackgroundTask returns at once and runs its done callback later, through the caller's event
 * loop. Semaphores, not sleeps, fix the order of the threads.
 */
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "RecordingLogger.h"
#include "config/Constants.h"
#include "exception/KilnUIError.h"
#include "logging/Tasks.h"
#include "logging/_private/DoneRunner.h"

namespace {

using logging::runBackgroundTask;
using logging::runLongTask;

TEST(RunLongTask, SlowIsToldOnceBeforeDoneAndTheWaitIsCounted) {
  QSemaphore slowTold;
  std::atomic<bool> taskEnded{false};
  QStringList calls;
  const unsigned long long waited = runLongTask(
      30,
      [&] {
        // If the slow callback were never called, the task could not end and the test would hang.
        slowTold.acquire();  // runs on until the caller has been told it is slow
        taskEnded = true;
      },
      [&] {
        calls << QStringLiteral("slow");
        slowTold.release();
      },
      [&] {
        calls << QStringLiteral("done");
        EXPECT_TRUE(taskEnded);
      });
  EXPECT_EQ(calls, (QStringList{QStringLiteral("slow"), QStringLiteral("done")}));
  EXPECT_GE(waited, 30u);
  // The wait is counted in steps of 10, so a threshold of 30 gives 30, 40 and so on.
  EXPECT_EQ(waited % 10, 0u);
}

TEST(RunLongTask, ThresholdZeroTellsSlowOnTheFirstPass) {
  QSemaphore release;
  int slow = 0;
  runLongTask(
      0, [&] { release.acquire(); },
      [&] {
        ++slow;
        release.release();
      },
      [] {});
  EXPECT_EQ(slow, 1);
}

TEST(RunLongTask, CallerKeepsHandlingItsEventsMeanwhile) {
  QSemaphore timerFired;
  // The timer can fire only if the caller's event loop runs during the wait, and the task ends
  // only after it has fired.
  QTimer::singleShot(0, [&] { timerFired.release(); });
  const QThread* caller = QThread::currentThread();
  const QThread* doneOn = nullptr;
  runLongTask(
      100000, [&] { timerFired.acquire(); }, [] {}, [&] { doneOn = QThread::currentThread(); });
  EXPECT_EQ(doneOn, caller);
}

TEST(RunLongTask, TaskThatThrowsEndsTheWaitAndTheErrorReachesTheCaller) {
  bool done = false;
  try {
    runLongTask(
        100000, [] { throw exception::KilnUIError(QStringLiteral("no supervisor")); }, [] {},
        [&] { done = true; });
    FAIL() << "no throw";
  } catch (const exception::KilnUIError& error) {
    EXPECT_STREQ(error.what(), "no supervisor");
  }
  // The done callback runs on failure too, so a caller can put its cleanup there.
  EXPECT_TRUE(done);
}

TEST(RunBackgroundTask, DoneRunsOnTheCallersThreadAfterTheTaskThroughItsEventLoop) {
  const int runnersBefore = logging::_private::DoneRunner::alive();
  std::atomic<bool> taskEnded{false};
  const QThread* taskOn = nullptr;
  const QThread* doneOn = nullptr;
  bool done = false;
  runBackgroundTask(
      [&] {
        taskOn = QThread::currentThread();
        taskEnded = true;
      },
      [&] {
        EXPECT_TRUE(taskEnded);
        doneOn = QThread::currentThread();
        done = true;
      });
  // Even a task that has already ended waits for the event loop.
  while (!taskEnded) QThread::msleep(1);
  // The loop above handles no events, so the callback must still be pending although the task is
  // over.
  EXPECT_FALSE(done);
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
  EXPECT_NE(taskOn, QThread::currentThread());
  EXPECT_EQ(doneOn, QThread::currentThread());
  // The runner goes once it has run.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Delivers pending deferred deletions at once, so the count can fall back to its start value
    // while the test is still waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return logging::_private::DoneRunner::alive() == runnersBefore;
  }));
}

TEST(RunBackgroundTask, TaskThatThrowsIsLoggedAndDoneStillRuns) {
  kilntest::RecordingLog log({config::constants::logLevelError});
  bool done = false;
  runBackgroundTask([] { throw exception::KilnUIError(QStringLiteral("bad row")); },
                    [&] { done = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
  // The call has long returned, so the exception cannot reach the caller; its text goes to the
  // error level instead.
  EXPECT_EQ(log->messages(), QStringList{QStringLiteral("Background task failed: bad row")});
}

}  // namespace
