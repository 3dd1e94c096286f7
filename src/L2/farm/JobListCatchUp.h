#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "farm/FarmQueries.h"
#include "type/UpdateDetail.h"

namespace model {
class KilnItemCustomTreeProxyModel;
}

namespace farm {

// What the catch-up reads of the farm and of time. Tests put fakes in its place.
class CatchUpFarm {
 public:
  virtual ~CatchUpFarm();
  // The farm's clock, in farm seconds.
  virtual int farmNow();
  // The jobs whose last update lies in [from, to): id text -> farm seconds. False when the
  // supervisor did not answer with a list.
  virtual bool changedJobs(int from, int to, QMap<QString, qint64>& stamps);
  // The full records of the ids, in one query; empty when the read failed.
  virtual KilnJobList readJobs(const QList<QVariant>& ids);
  // A monotonic clock in milliseconds, which the waits measure.
  virtual qint64 elapsedMs();
  // Blocks on the condition for up to ms, or until it is notified (or wakes spuriously).
  virtual void waitStep(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int ms);
  // Seeds the stagger before the first pass.
  virtual std::uint32_t seed();
};

// Catches up job changes that were never pushed: about once a minute, on Qt's global pool, it
// asks the farm which jobs changed in the window from the stamp to 30 seconds ago, has the tree
// say which of them it lacks or shows older, re-reads those in one query and delivers their
// rows. The task shares a state with this object, never the object itself, so destroying it
// ends the task without waiting: at once while it waits, after the request in progress
// otherwise.
class JobListCatchUp {
 public:
  // Called on the task's thread; must only hand the rows over (a queued signal).
  using Deliver = std::function<void(const type::UpdateDetail& rows)>;

  explicit JobListCatchUp(Deliver deliver,
                          std::shared_ptr<CatchUpFarm> farm = std::make_shared<CatchUpFarm>());
  ~JobListCatchUp();
  JobListCatchUp(const JobListCatchUp&) = delete;
  JobListCatchUp& operator=(const JobListCatchUp&) = delete;

  // Once; later calls do nothing.
  void start();
  // Ends the task and drops the tree and the delivery. Idempotent.
  void stop();
  bool running() const;

  // The tree whose rows are compared; null while there is none (the task then waits 5 s per
  // pass). Set and cleared on the GUI thread.
  void setTreeModel(model::KilnItemCustomTreeProxyModel* tree);
  // The lower end of the next window: a full load sets it to the farm time of the load.
  void setStamp(int farmSeconds);
  int stamp() const;
  CatchUpFarm& farm() const;

 private:
  struct State;
  std::shared_ptr<State> _state;
  bool _started = false;
};

}  // namespace farm
