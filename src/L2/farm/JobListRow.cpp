/*
 * Builds the list rows for jobs and workers from converted records. A row carries its kind, the
 * shared record itself and a map from column number to value. The job row takes its column numbers
 * from the order of a list, the worker row from named constants, and the small text helpers supply
 * the computed cells.
 */
#include "farm/JobListRow.h"

#include <QList>
#include <QVariant>

#include "config/Constants.h"

namespace farm {

int jobProgressItems(const type::KilnJob& job) {
  // Rather than dividing by zero.
  return job.todo > 0 ? job.todo : job.todoTally.total;
}

int jobProgressPercent(const type::KilnJob& job) {
  const type::KilnStatusTally& tally = job.todoTally;
  // Must come before the division: with a positive total, jobProgressItems() is above zero
  // whichever count it returns. Three complete of eight give 37.5, cut to 37.
  if (tally.total <= 0) return 100;
  return static_cast<int>(static_cast<double>(tally.complete) / jobProgressItems(job) * 100.0);
}

QString jobProgressText(const type::KilnJob& job) {
  return QStringLiteral("%1%").arg(jobProgressPercent(job));
}

QString jobSlotsText(const type::KilnJob& job) {
  return QStringLiteral("%1/%2").arg(job.todoTally.running).arg(job.cpus);
}

type::KilnItemData jobListRow(const std::shared_ptr<type::KilnJob>& job) {
  type::KilnItemData row;
  row.kind = type::KilnItemData::jobKind;
  row.element = job;
  // A null record still gives a row of the right kind, but without columns.
  if (!job) return row;
  // The position in this list is the column number: id is 0, progress 2, slots 13. Inserting a
  // value in the middle moves the later columns.
  const QList<QVariant> values{job->id,           job->pgrp,         jobProgressText(*job),
                               job->status,       job->name,         job->cluster,
                               job->priority,     job->user,         job->eta,
                               job->timeSubmit,   job->timeStart,    QStringLiteral("--"),
                               job->timeComplete, jobSlotsText(*job)};
  for (int column = 0; column < values.size(); ++column) row.columns.insert(column, values[column]);
  return row;
}

type::KilnItemData workerListRow(const std::shared_ptr<type::KilnWorker>& worker) {
  type::KilnItemData row;
  row.kind = type::KilnItemData::workerKind;
  row.element = worker;
  // Has to precede the map below, which reads through the pointer.
  if (!worker) return row;
  using namespace config::constants;
  row.columns = {{workerListNameColumn, worker->name},
                 {workerListStateColumn, worker->state},
                 {workerListSlotsColumn, worker->slot},
                 {workerListMemoryColumn,
                  QStringLiteral("%1/%2").arg(worker->memoryFirst).arg(worker->memory)},
                 {workerListOSColumn, worker->os},
                 {workerListClusterColumn, worker->cluster},
                 {workerListGroupsColumn, worker->groups},
                 {workerListVersionColumn, worker->version},
                 {workerListRunningJobsColumn, worker->runningJobs},
                 {workerListAddressColumn, worker->address},
                 {workerListMACAddressColumn, worker->macAddress},
                 {workerListDescriptionColumn, worker->description}};
  return row;
}

}  // namespace farm
