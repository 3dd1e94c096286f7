/*
 * Checks that periodic functions, keyed by category and name, run repeatedly on the GUI thread and
 * can be replaced or removed, even from within themselves. Functions run only while a test waits
 * in the event loop, so counters read between waits stand still. Registrations outlive a single
 * test, so the fixture removes them afterwards.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "process/BackgroundProcessManager.h"

namespace {

using process::BackgroundProcessManager;

class BackgroundProcessManagerTest : public testing::Test {
 protected:
  // The registered functions point at locals of the finished test, so a leftover one would write
  // to dead memory in the next test's event loop. Removing a name that is not registered is
  // harmless.
  ~BackgroundProcessManagerTest() override {
    for (const char* name : {"a", "b"}) {
      BackgroundProcessManager::removeBackgroundProcess(QStringLiteral("test"),
                                                        QString::fromLatin1(name));
      BackgroundProcessManager::removeBackgroundProcess(QStringLiteral("other"),
                                                        QString::fromLatin1(name));
    }
  }
  // The counter must outlive the registration, as the function keeps only its address.
  static void add(const char* category, const char* name, int* counter, int intervalMs = 1) {
    BackgroundProcessManager::addBackgroundProcess(
        QString::fromLatin1(category), QString::fromLatin1(name), [counter] { ++*counter; },
        intervalMs);
  }
  // Lets the timers run until the counter reaches at least n.
  static bool runUntil(const int& counter, int n) {
    // Gives up after 10 seconds and returns false, so a timer that does not fire fails the test
    // instead of hanging it.
    return QTest::qWaitFor([&] { return counter >= n; }, 10000);
  }
};

TEST_F(BackgroundProcessManagerTest, RunsAgainAndAgainOnTheGuiThread) {
  int runs = 0;
  const QThread* ranOn = nullptr;
  BackgroundProcessManager::addBackgroundProcess(
      QStringLiteral("test"), QStringLiteral("a"),
      [&] {
        ++runs;
        ranOn = QThread::currentThread();
      },
      1);
  EXPECT_TRUE(runUntil(runs, 3));
  EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST_F(BackgroundProcessManagerTest, SameCategoryAndNameReplacesOtherCategoryIsSeparate) {
  int first = 0, second = 0, elsewhere = 0;
  add("test", "a", &first);
  add("other", "a", &elsewhere);
  EXPECT_TRUE(runUntil(first, 1));
  add("test", "a", &second);
  // No events are handled between the replacement and this read, so the count is final if the old
  // function is really gone.
  const int firstAtReplace = first;
  EXPECT_TRUE(runUntil(second, 3));
  EXPECT_TRUE(runUntil(elsewhere, 3));
  EXPECT_EQ(first, firstAtReplace);
}

TEST_F(BackgroundProcessManagerTest, RemovedProcessRunsNoMore) {
  int runs = 0, other = 0;
  add("test", "a", &runs);
  add("test", "b", &other);
  EXPECT_TRUE(runUntil(runs, 1));
  BackgroundProcessManager::removeBackgroundProcess(QStringLiteral("test"), QStringLiteral("a"));
  const int atRemove = runs;
  // The target is computed once, at the call: with other at 2 it waits for 5. Those three ticks
  // give a surviving "a" time to show itself.
  EXPECT_TRUE(runUntil(other, other + 3));
  EXPECT_EQ(runs, atRemove);
  // A second removal finds nothing and says so with false.
  EXPECT_FALSE(BackgroundProcessManager::me()->removeBackgroundProcess_(QStringLiteral("test"),
                                                                        QStringLiteral("a")));
}

// A periodic function may replace or remove itself while its timer is delivering the tick.
TEST_F(BackgroundProcessManagerTest, ProcessCanReplaceAndRemoveItself) {
  int replaced = 0, replacement = 0;
  BackgroundProcessManager::addBackgroundProcess(
      QStringLiteral("test"), QStringLiteral("a"),
      [&] {
        ++replaced;
        BackgroundProcessManager::addBackgroundProcess(
            QStringLiteral("test"), QStringLiteral("a"),
            [&] {
              ++replacement;
              BackgroundProcessManager::removeBackgroundProcess(QStringLiteral("test"),
                                                                QStringLiteral("a"));
            },
            1);
      },
      1);
  EXPECT_TRUE(runUntil(replacement, 1));
  // Room for about twenty more ticks at 1 ms, in which either function would run again if it were
  // still registered.
  QTest::qWait(20);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(replacement, 1);
}

}  // namespace
