#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "ZxQuery.h"
#include "cache/LoneCache.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"

// The application's reads of the farm's jobs and workers through the client library. Each
// blocks for one conversation with the supervisor: call them off the GUI thread.
namespace farm {

using KilnJobList = QList<std::shared_ptr<type::KilnJob>>;
using KilnWorkerList = QList<std::shared_ptr<type::KilnWorker>>;

// One cached job query: the list its builder made and the query it runs again when freed.
struct JobInfoCacheEntry {
  std::shared_ptr<cache::LoneCache<KilnJobList>> cache;
  ZxQuery query;
};

// The job fields that both the job list and the re-read of one job ask for, in the order
// asked; each adds its own.
const QStringList& jobBaseFields();

// The field values, then each filter's name and values, run together: "idnameid42". Signs,
// limit and order are not part of it.
QString jobQueryKey(const ZxQuery& query);

// The query's jobs or workers, replacing the list; nothing happens while the client time-out is
// below 2 ms. A job count that does not match after conversion throws std::runtime_error.
void runFullZxjobinfo(ZxQuery& query, KilnJobList& jobs);
// The workers' running instances come from the farm database in one query for the whole load;
// their lastContact is the moment the supervisor answered.
void runFullZxhostinfo(ZxQuery& query, KilnWorkerList& workers);
// The job query through a process-wide cache keyed by jobQueryKey: a call within the time-out
// of the entry's last build shares its records. The first call of a key sets its time-out; an
// empty key is answered by one entry built once. Not locked: one thread at a time.
void runZxjobinfo(ZxQuery& query, KilnJobList& jobs, int cacheTimeoutMs);
// Drops what the cache keeps for the query, so that the next call asks the farm.
void forgetZxjobinfo(const ZxQuery& query);
// Adds the configured limits: the number of jobs (limit and order), and their age in days, by
// last update or by submission.
void applyGlobalJobFilters(ZxQuery& query);

}  // namespace farm
