// The row a job list shows of a job.
#include <gtest/gtest.h>

#include <QDateTime>

#include "QtPrinters.h"
#include "farm/JobListRow.h"

namespace job_list_row_test {

// Takes the agenda count and the tally's total separately, so that a case can make them disagree,
// as in a job with no agenda count but four tallied items.
std::shared_ptr<type::KilnJob> jobWith(int todo, int total, int complete, int running, int cpus) {
  auto job = std::make_shared<type::KilnJob>();
  job->todo = todo;
  job->todoTally.total = total;
  job->todoTally.complete = complete;
  job->todoTally.running = running;
  job->cpus = cpus;
  return job;
}

TEST(JobListRow, ProgressAndSlots) {
  // The slots text is running over cpus and no division, so 0 of 0 is plain "0/0", while progress
  // divides: 2 of 3 is 66.67 and shows as "66%".
  struct Case {
    int todo, total, complete, running, cpus;
    const char* progress;
    const char* slotsText;
  };
  const Case cases[] = {
      {100, 100, 37, 2, 4, "37%", "2/4"},
      {3, 3, 2, 0, 1, "66%", "0/1"},  // truncated, not rounded
      {4, 4, 4, 0, 0, "100%", "0/0"},
      {0, 0, 0, 0, 2, "100%", "0/2"},  // an empty tally counts as done
      {0, 4, 2, 1, 2, "50%", "1/2"},   // no agenda count: the tally's total, never / 0
      {4096, 4096, 1024, 1024, 4096, "25%", "1024/4096"},
  };
  for (const Case& c : cases) {
    const auto job = jobWith(c.todo, c.total, c.complete, c.running, c.cpus);
    EXPECT_EQ(farm::jobProgressText(*job), QString(c.progress)) << c.todo << " " << c.total;
    EXPECT_EQ(farm::jobSlotsText(*job), QString(c.slotsText));
  }
}

TEST(JobListRow, FourteenColumnsFromTheRecord) {
  auto job = jobWith(10, 10, 5, 1, 3);
  job->id = 42;
  job->pgrp = 40;
  job->status = "running";
  job->name = "comp";
  job->cluster = "/a";
  job->priority = 7;
  job->user = "amy";
  const QDateTime submitted = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  job->timeSubmit = submitted;
  job->timeStart = submitted.addSecs(60);
  job->timeComplete = QStringLiteral("--");
  job->eta = QStringLiteral("--");
  const type::KilnItemData row = farm::jobListRow(job);
  EXPECT_EQ(row.kind, type::KilnItemData::jobKind);
  // Compares pointers: the row must hold this very job, not an equal copy.
  EXPECT_EQ(row.element, job);
  const QList<QVariant> expected{
      42,   40,   "50%", "running", "comp", "/a", 7, "amy", "--", submitted, submitted.addSecs(60),
      "--", "--", "1/3"};
  EXPECT_EQ(row.columns.values(), expected);
  // Fourteen values with 13 as the last key mean the columns count up from 0; a skipped number
  // would push the last key higher, which the values alone would not show.
  EXPECT_EQ(row.columns.keys().last(), 13);
}

}  // namespace job_list_row_test
