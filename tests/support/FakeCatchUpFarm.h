#pragma once

// A farm for the job list catch-up whose clock runs only as the test allows.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>

#include <gtest/gtest.h>

#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "type/KilnJob.h"

namespace kilntest {

// The stagger the task draws from a seed.
inline int staggerOf(std::uint32_t seed) {
  std::mt19937 random(seed);
  return static_cast<int>(random() % 60);
}

inline std::uint32_t seedWithStagger(int low, int high) {
  for (std::uint32_t seed = 0;; ++seed) {
    const int stagger = staggerOf(seed);
    if (stagger >= low && stagger <= high) return seed;
  }
}

inline QDateTime farmMoment(qint64 farmSeconds) {
  return QDateTime::fromSecsSinceEpoch(farmSeconds + config::constants::kilnEpochOffset);
}

// Time runs only as far as the test lets it: the task's waits use up the allowance at once and
// then block (for real, so stop() still wakes them) until the test allows more.
class FakeCatchUpFarm : public farm::CatchUpFarm {
 public:
  struct Window {
    int from;
    int to;
    bool operator==(const Window&) const = default;
  };

  static constexpr int startTime = 100000;  // farm seconds when the clock starts

  int farmNow() override {
    const std::lock_guard<std::mutex> held(lock);
    return startTime + static_cast<int>(nowMs / 1000) + clockShift;
  }
  bool changedJobs(int from, int to, QMap<QString, qint64>& stamps) override {
    const std::lock_guard<std::mutex> held(lock);
    windows.append({from, to});
    if (failures > 0) {
      --failures;
      return false;
    }
    stamps = changed;
    return true;
  }
  farm::KilnJobList readJobs(const QList<QVariant>& ids) override {
    const std::lock_guard<std::mutex> held(lock);
    reads.append(ids);
    farm::KilnJobList jobs;
    for (const QVariant& id : ids) {
      auto job = std::make_shared<type::KilnJob>();
      job->id = id.toInt();
      job->name = QStringLiteral("re-read %1").arg(job->id);
      job->lastUpdate = farmMoment(changed.value(id.toString()));
      jobs.append(job);
    }
    return jobs;
  }
  qint64 elapsedMs() override {
    const std::lock_guard<std::mutex> held(lock);
    return nowMs;
  }
  void waitStep(std::condition_variable& wake, std::unique_lock<std::mutex>& taskLock,
                int ms) override {
    {
      const std::lock_guard<std::mutex> held(lock);
      if (nowMs + ms <= allowedMs) {
        nowMs += ms;
        return;
      }
      blocked = true;
      idle.notify_all();
    }
    wake.wait_for(taskLock, std::chrono::milliseconds(20));
  }
  std::uint32_t seed() override { return chosenSeed; }

  // Lets the clock run on by ms and waits until the task has used it up and waits again.
  void advance(qint64 ms) {
    std::unique_lock<std::mutex> held(lock);
    allowedMs += ms;
    blocked = false;
    ASSERT_TRUE(idle.wait_for(held, std::chrono::seconds(20), [this] { return blocked; }))
        << "the task did not use up its time";
  }
  QList<Window> windowsSeen() {
    const std::lock_guard<std::mutex> held(lock);
    return windows;
  }
  QList<QList<QVariant>> readsSeen() {
    const std::lock_guard<std::mutex> held(lock);
    return reads;
  }

  std::mutex lock;
  std::condition_variable idle;
  qint64 nowMs = 0;
  qint64 allowedMs = 0;
  bool blocked = false;  // the task waits for more time
  int clockShift = 0;
  int failures = 0;
  std::uint32_t chosenSeed = seedWithStagger(5, 5);
  QMap<QString, qint64> changed;
  QList<Window> windows;
  QList<QList<QVariant>> reads;
};

}  // namespace kilntest
