/*
 * Runs a background loop that finds changed jobs in a moving time window and hands their fresh
 * rows to the owner. After a random delay, run() calls pass() once per period while a tree is set;
 * pass() asks for changed ids, lets the tree pick the stale ones, re-reads those and delivers
 * rows. Owner and task meet only in State: running and stamp are atomic, tree and deliver are
 * guarded by the mutex. The mutex is released during farm requests, so stop() does not wait for
 * the network.
 */
#include "farm/JobListCatchUp.h"

#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <random>

#include "ZxField.h"
#include "ZxFilter.h"
#include "ZxJob.h"
#include "ZxQuery.h"
#include "ZxTime.h"
#include "config/Constants.h"
#include "farm/JobListRow.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "util/PoolTasks.h"
#include "zxquery.h"

namespace farm {

namespace {

// The longest single sleep within a wait, after which the running flag and the clock are looked at
// again.
constexpr int stepMs = 100;
constexpr int noTreeWaitMs = 5000;
// Consecutive windows overlap by this much. With a 30 second buffer, a pass at 1000 asks up to 970
// and sets the stamp to 960; the pass at 1060 then asks for [960, 1030).
constexpr int overlapSeconds = 10;
constexpr int periodSeconds = config::constants::proxyClientLastUpdateCheckTimeInSeconds;
constexpr int bufferSeconds = config::constants::proxyClientLastUpdateCheckBufferInSeconds;

}  // namespace

CatchUpFarm::~CatchUpFarm() = default;

int CatchUpFarm::farmNow() {
  ZxTime now;
  return now.setToNow();
}

bool CatchUpFarm::changedJobs(int from, int to, QMap<QString, qint64>& stamps) {
  ZxQuery query;
  query.filters().append(new ZxFilter(ZxString("lastupdate"), ZxString(">="), ZxString(from)));
  query.filters().append(new ZxFilter(ZxString("lastupdate"), ZxString("<"), ZxString(to)));
  // Only the id and the stamp are requested, since full records are read later and just for the
  // jobs the tree calls stale.
  query.fields().append(new ZxField(ZxString("id")));
  query.fields().append(new ZxField(ZxString("lastupdate")));
  ZxJobList jobs;
  if (!zxjobinfo(query, jobs)) return false;
  for (int i = 0; i < jobs.length(); ++i) {
    if (const ZxJob* job = jobs.get(i)) {
      stamps.insert(QString::number(job->id()), job->lastupdate().value());
    }
  }
  return true;
}

KilnJobList CatchUpFarm::readJobs(const QList<QVariant>& ids) {
  ZxQuery query;
  // One filter holds all the ids as its values, which makes this a single request however many
  // jobs are stale.
  auto* filter = new ZxFilter(ZxString("id"));
  for (const QVariant& id : ids) filter->fields().append(new ZxField(ZxString(id.toInt())));
  query.filters().append(filter);
  KilnJobList jobs;
  try {
    runFullZxjobinfo(query, jobs);
  } catch (const std::exception& error) {
    qWarning() << "Job list catch-up: reading" << ids.size() << "jobs failed:" << error.what();
    // An exception becomes an empty list, which pass() treats as nothing to deliver.
    jobs.clear();
  }
  return jobs;
}

qint64 CatchUpFarm::elapsedMs() {
  // Started by the first call, so the absolute value means nothing; callers may only subtract two
  // readings.
  static const QElapsedTimer clock = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return clock.elapsed();
}

void CatchUpFarm::waitStep(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                           int ms) {
  wake.wait_for(lock, std::chrono::milliseconds(ms));
}

std::uint32_t CatchUpFarm::seed() {
  // The millisecond part of the time, so docks made in one second still differ.
  return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch() % 1000);
}

// What the task and the owner share; the task keeps it alive after the owner is gone.
struct JobListCatchUp::State {
  std::shared_ptr<CatchUpFarm> farm;
  std::atomic<bool> running{true};
  std::atomic<int> stamp{0};
  // Guards tree and deliver, and the waits; the owner clears both under it when it stops, so
  // the task uses them only while the owner lives.
  std::mutex lock;
  std::condition_variable wake;
  model::KilnItemCustomTreeProxyModel* tree = nullptr;
  Deliver deliver;

  // Whether the task is still to run after waiting ms in steps.
  bool wait(int ms) {
    // Held between testing running and going to sleep. stop() changes the flag under the same
    // mutex, so its notification cannot fall into that gap and be missed.
    std::unique_lock<std::mutex> held(lock);
    const qint64 start = farm->elapsedMs();
    while (running) {
      // Computed anew on each round because a step can end early, by a notification or a spurious
      // wake-up.
      const qint64 left = ms - (farm->elapsedMs() - start);
      if (left <= 0) break;
      farm->waitStep(wake, held, static_cast<int>(std::min<qint64>(left, stepMs)));
    }
    return running;
  }

  bool hasTree() {
    const std::lock_guard<std::mutex> held(lock);
    return tree != nullptr;
  }

  void pass();
  void run();
};

void JobListCatchUp::State::pass() {
  const int now = farm->farmNow();
  const int limit = now - bufferSeconds;
  const int from = stamp;
  // The window is empty soon after a full load: with a stamp of 1000, a clock at 1020 and a 30
  // second buffer the limit is 990, so nothing is asked.
  if (from >= limit) return;

  QMap<QString, qint64> stamps;
  if (!farm->changedJobs(from, limit, stamps)) return;
  // Only after a reply: a failed query leaves the window to be asked again. A full load that
  // set the stamp meanwhile keeps its own.
  int expected = from;
  stamp.compare_exchange_strong(expected, limit - overlapSeconds);
  if (stamps.isEmpty()) return;

  QList<QVariant> stale;
  {
    // Keeps the tree in place for the whole comparison: setTreeModel() and stop() block here until
    // it is done.
    const std::lock_guard<std::mutex> held(lock);
    if (!tree) return;
    stale = tree->checkLastUpdates(stamps);
  }
  if (stale.isEmpty() || !running) return;

  type::KilnItemModelData rows;
  for (const auto& job : farm->readJobs(stale)) {
    if (job) rows.insert(QString::number(job->id), jobListRow(job));
  }
  if (rows.isEmpty()) return;
  // Deliver runs with the mutex held, so it must not call stop() or setTreeModel() on this object;
  // the mutex is not recursive and that would deadlock.
  const std::lock_guard<std::mutex> held(lock);
  if (running && deliver) deliver(type::UpdateDetail(rows));
}

void JobListCatchUp::State::run() {
  std::mt19937 random(farm->seed());
  // Spreads the first passes of several clients over one period in whole seconds: with a period of
  // 60, a random value of 125 gives 5 seconds.
  const int staggerMs = static_cast<int>(random() % periodSeconds) * 1000;
  if (!wait(staggerMs)) return;
  const int periodMs = periodSeconds * 1000;
  while (running) {
    if (!hasTree()) {
      wait(noTreeWaitMs);
      continue;
    }
    // No error ends the task; only stop() does.
    try {
      pass();
    } catch (const std::exception& error) {
      qWarning() << "Job list catch-up: pass failed:" << error.what();
    }
    wait(periodMs);
  }
}

JobListCatchUp::JobListCatchUp(Deliver deliver, std::shared_ptr<CatchUpFarm> farm)
    : _state(std::make_shared<State>()) {
  _state->farm = farm ? std::move(farm) : std::make_shared<CatchUpFarm>();
  _state->deliver = std::move(deliver);
}

JobListCatchUp::~JobListCatchUp() {
  stop();
}

void JobListCatchUp::start() {
  // Since nothing sets running back to true, a stopped object cannot be started again.
  if (_started || !_state->running) return;
  _started = true;
  // The task's own reference, which keeps the state valid when the owner is destroyed during a
  // request.
  std::shared_ptr<State> state = _state;
  util::startLongPoolTask([state] { state->run(); });
}

void JobListCatchUp::stop() {
  {
    const std::lock_guard<std::mutex> held(_state->lock);
    _state->running = false;
    _state->tree = nullptr;
    _state->deliver = nullptr;
  }
  _state->wake.notify_all();
}

bool JobListCatchUp::running() const {
  return _state->running;
}

void JobListCatchUp::setTreeModel(model::KilnItemCustomTreeProxyModel* tree) {
  const std::lock_guard<std::mutex> held(_state->lock);
  // Ignored after stop(), so a late call cannot put back a tree that the owner has dropped.
  if (_state->running) _state->tree = tree;
}

void JobListCatchUp::setStamp(int farmSeconds) {
  _state->stamp = farmSeconds;
}

int JobListCatchUp::stamp() const {
  return _state->stamp;
}

CatchUpFarm& JobListCatchUp::farm() const {
  return *_state->farm;
}

}  // namespace farm
