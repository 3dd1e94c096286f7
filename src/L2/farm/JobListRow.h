#pragma once

#include <QString>
#include <memory>

#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"

// The rows the job and worker lists show, as their pull functions, the job list's catch-up and
// the supervisor proxy service build them.
namespace farm {

// The fourteen columns: ID, Pgrp, Progress, Status, Name, Cluster, Priority, User, ETA,
// Submitted, Started, Average ("--" until the list works it out), Complete, Slots.
type::KilnItemData jobListRow(const std::shared_ptr<type::KilnJob>& job);

// The worker list's columns by number: name, state, slots, memory ("1024/4096", as the
// resources give it), OS, cluster, groups, version, running jobs, address, MAC address,
// description.
type::KilnItemData workerListRow(const std::shared_ptr<type::KilnWorker>& worker);

// "37%": the complete agenda items of the job's agenda items, truncated; "100%" while the
// tally counts none.
QString jobProgressText(const type::KilnJob& job);
// The number in that text.
int jobProgressPercent(const type::KilnJob& job);
// What the percentage is of: the job's count of agenda items, or the tally's total for a record
// that lacks it.
int jobProgressItems(const type::KilnJob& job);

// "2/4": running agenda items of requested instances.
QString jobSlotsText(const type::KilnJob& job);

}  // namespace farm
