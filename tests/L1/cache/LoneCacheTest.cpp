#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "FixedClock.h"
#include "cache/LoneCache.h"

namespace lone_cache_test {

using cache::LoneCache;
using kilntest::FixedClock;

const QDateTime kStart(QDate(2024, 5, 1), QTime(12, 0));

// A builder that counts its calls and returns the count.
struct Counter {
  int builds = 0;
  std::function<int()> builder() {
    return [this] { return ++builds; };
  }
};

// Runs the event loop until the condition holds, for at most a second.
bool processEventsUntil(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition() && waited.elapsed() < 1000) QCoreApplication::processEvents();
  return condition();
}

TEST(LoneCache, EmptyBuilderFailsTheConstruction) {
  EXPECT_THROW(LoneCache<int>(std::function<int()>(), QStringLiteral("none"), 10, true),
               std::bad_function_call);
}

TEST(LoneCache, BuiltAtOnceThenOnlyAfterFree) {
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("Users"), 10000, true);
  EXPECT_EQ(counter.builds, 1);
  EXPECT_EQ(cache.value(), 1);
  EXPECT_EQ(cache.value(), 1);
  EXPECT_EQ(counter.builds, 1);
  cache.free();
  EXPECT_EQ(counter.builds, 1);  // dropped, not rebuilt until asked
  EXPECT_EQ(cache.value(), 2);
  EXPECT_EQ(cache.name(), QStringLiteral("Users"));
  EXPECT_EQ(cache.timeout(), 10000);
  EXPECT_TRUE(cache.autoFree());
}

// The age counts from the last build on the application's clock; reading does not renew it.
TEST(LoneCache, ExpiresByTheClockFromTheLastBuild) {
  FixedClock clock(kStart);
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("query"), 10000, false);
  util::Clock::fix(kStart.addMSecs(6000));
  EXPECT_EQ(cache.value(), 1);
  EXPECT_EQ(cache.elapsed(), 6000);
  util::Clock::fix(kStart.addMSecs(10000));
  EXPECT_FALSE(cache.expired());
  cache.freeIfExpired();
  EXPECT_EQ(cache.value(), 1);
  util::Clock::fix(kStart.addMSecs(10001));
  EXPECT_TRUE(cache.expired());
  cache.freeIfExpired();
  EXPECT_EQ(cache.value(), 2);
  EXPECT_EQ(cache.elapsed(), 0);
  EXPECT_FALSE(cache.expired());
}

// A clock set back before the last build leaves an age below zero: the value is built again,
// not kept until the clock has caught up.
TEST(LoneCache, ExpiresWhenTheClockIsSetBackBeforeTheBuild) {
  FixedClock clock(kStart);
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("query"), 10000, false);
  util::Clock::fix(kStart.addMSecs(-1));
  EXPECT_TRUE(cache.expired());
  cache.freeIfExpired();
  EXPECT_EQ(cache.value(), 2);
  EXPECT_FALSE(cache.expired());
}

// Without auto-free nothing but free() drops the value, however old it is.
TEST(LoneCache, WithoutAutoFreeTheValueStays) {
  FixedClock clock(kStart);
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("size"), 0, false);
  util::Clock::fix(kStart.addSecs(3600));
  QCoreApplication::processEvents();
  EXPECT_EQ(cache.value(), 1);
  EXPECT_EQ(cache.elapsed(), 3600 * 1000);
}

// With auto-free and time-out 0 the value goes at the next turn of the event loop after a build.
TEST(LoneCache, AutoFreeDropsTheValueWhenItsTimerRunsOut) {
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("terms"), 0, true);
  EXPECT_EQ(cache.value(), 1);
  EXPECT_TRUE(processEventsUntil([&] { return cache.value() == 2; }));
  // Every build starts the timer again.
  EXPECT_TRUE(processEventsUntil([&] { return cache.value() == 3; }));
}

TEST(LoneCache, AutoFreeKeepsTheValueWithinItsTimeOut) {
  Counter counter;
  LoneCache<int> cache(counter.builder(), QStringLiteral("terms"), 60000, true);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(cache.value(), 1);
}

}  // namespace lone_cache_test
