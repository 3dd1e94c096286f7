// The selected job's re-read and history against the simulated farm, and the pattern the
// panels rely on to read a job on the pool while the GUI thread replaces its lists: run in the
// sanitized build.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <atomic>

#include "KilnFarmTest.h"
#include "ui/util/JobDetails.h"
#include "util/Clock.h"

namespace job_detail_farm_test {

class JobDetailFarm : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    // The re-read's cache is process-wide and each farm numbers its jobs from 1: every test
    // runs an hour past the one before.
    static int hours = 0;
    start = QDateTime::currentDateTimeUtc().addSecs(3600 * ++hours);
    util::Clock::fix(start);
  }
  void TearDown() override {
    QThreadPool::globalInstance()->waitForDone();
    util::Clock::release();
    FarmTest::TearDown();
  }

  int submitLabelled(int frames) {
    ZxJob* job = this->job("details", frames, 2);
    job->label(ZxString("farm label"));
    const std::vector<int> ids = submit({job});
    EXPECT_EQ(ids.size(), 1u);
    return ids.empty() ? -1 : ids[0];
  }

  // Connections served to the end, once none is open: the count follows each hang-up.
  long long served() {
    QTest::qWaitFor([this] { return server->active() == 0; }, 5000);
    return server->served();
  }

  QDateTime start;
};

TEST_F(JobDetailFarm, ReReadCopiesOnlyTheNestedRecordsAndTheLabel) {
  const int id = submitLabelled(3);
  advance(1);
  type::KilnJob job;
  job.id = id;
  job.status = QStringLiteral("as the list left it");
  job.name = QStringLiteral("list name");
  job.todo = 99;
  job.agenda = {type::KilnWork()};
  ASSERT_TRUE(ui::refreshJobRecord(job));
  EXPECT_EQ(job.label, QStringLiteral("farm label"));
  ASSERT_EQ(job.agenda.size(), 3);
  EXPECT_EQ(job.agenda[0].name, QStringLiteral("1"));
  EXPECT_FALSE(job.subJobs.isEmpty());
  EXPECT_EQ(job.status, QStringLiteral("as the list left it"));
  EXPECT_EQ(job.name, QStringLiteral("list name"));
  EXPECT_EQ(job.todo, 99);
}

TEST_F(JobDetailFarm, TheSameJobWithinFiveSecondsAsksNothing) {
  const int id = submitLabelled(2);
  type::KilnJob job;
  job.id = id;
  const long long before = served();
  ASSERT_TRUE(ui::refreshJobRecord(job));
  EXPECT_EQ(served(), before + 1);
  util::Clock::fix(start.addMSecs(5000));
  ASSERT_TRUE(ui::refreshJobRecord(job));
  EXPECT_EQ(served(), before + 1);
  util::Clock::fix(start.addMSecs(5001));
  ASSERT_TRUE(ui::refreshJobRecord(job));
  EXPECT_EQ(served(), before + 2);
}

TEST_F(JobDetailFarm, AJobTheFarmDoesNotKnowKeepsItsRecords) {
  submitLabelled(1);
  type::KilnJob job;
  job.id = 9999;
  job.label = QStringLiteral("kept");
  job.agenda = {type::KilnWork(), type::KilnWork()};
  job.subJobs = {type::KilnSubJob()};
  job.callbacks = {type::KilnCallback()};
  job.packages = {type::KilnPackage()};
  const type::KilnJob before = job;
  EXPECT_FALSE(ui::refreshJobRecord(job));
  EXPECT_EQ(job, before);
}

TEST_F(JobDetailFarm, HistoryOfARunJob) {
  const int id = submitLabelled(2);
  advance(10);
  model::JobHistory history;
  ASSERT_TRUE(ui::readJobHistory(id, history));
  const QStringList lines = history.jobHistory();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().contains(QString::number(id))) << lines.first().toStdString();
}

// Every 10 ms the farm moves on and the job is re-read into the shared record, as a selection
// or a pushed change does, while pool tasks build the properties text and read the history
// from copies taken on this thread: the sanitizer sees no freed list read.
TEST_F(JobDetailFarm, PoolTasksOnCopiesWhileTheRecordIsReplaced) {
  const int first = submitLabelled(6);
  const int second = submitLabelled(4);
  const std::vector<std::shared_ptr<type::KilnJob>> records{std::make_shared<type::KilnJob>(),
                                                            std::make_shared<type::KilnJob>()};
  records[0]->id = first;
  records[1]->id = second;
  records[0]->todo = 6;
  std::atomic<int> texts{0}, histories{0};
  for (int step = 0; step < 100; ++step) {
    if (step % 10 == 0) advance(1);
    // Past the cache every few steps, so the lists really are replaced.
    util::Clock::fix(start.addMSecs(1700LL * step));
    const std::shared_ptr<type::KilnJob>& job = records[step % 2];
    ui::refreshJobRecord(*job);
    const auto snapshot = std::make_shared<const type::KilnJob>(*job);
    QThreadPool::globalInstance()->start([snapshot, &texts] {
      const double average = ui::averageFrameTime(*snapshot);
      if (!ui::jobPropertiesText(*snapshot, average).isEmpty()) ++texts;
    });
    const int id = job->id;
    QThreadPool::globalInstance()->start([id, &histories] {
      model::JobHistory history;
      if (ui::readJobHistory(id, history)) ++histories;
    });
    QThread::msleep(10);
    QCoreApplication::processEvents();
  }
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(texts.load(), 100);
  EXPECT_EQ(histories.load(), 100);
  EXPECT_EQ(records[0]->agenda.size(), 6);
  EXPECT_EQ(records[1]->agenda.size(), 4);
}

}  // namespace job_detail_farm_test
