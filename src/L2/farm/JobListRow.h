#pragma once

#include <QString>
#include <memory>

#include "type/KilnItemData.h"
#include "type/KilnJob.h"

// The row a job list shows of a job, as its pull function and its catch-up build it.
namespace util {

// The fourteen columns: ID, Pgrp, Progress, Status, Name, Cluster, Priority, User, ETA,
// Submitted, Started, Average ("--" until the list works it out), Complete, Slots.
type::KilnItemData jobListRow(const std::shared_ptr<type::KilnJob>& job);

// "37%": the complete agenda items of the job's agenda items, truncated; "100%" while the
// tally counts none.
QString jobProgressText(const type::KilnJob& job);

// "2/4": running agenda items of requested instances.
QString jobSlotsText(const type::KilnJob& job);

}  // namespace util
