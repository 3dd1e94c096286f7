/*
 * Builds lists of history records by hand and checks what `JobHistory` makes of them: the text
 * line of each record, the filing by work or instance, and the instances a work ran on, read out
 * of its comments. `historyOf` turns short `Record` entries into the library's records, and the
 * fixture holds a time zone so that the printed times do not depend on the machine. Further tests
 * cover the regular expression, the status bits and the message box for an unknown instance, which
 * needs a running application.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "AssertionText.h"
#include "ScopedTimeZone.h"
#include "model/JobHistory.h"
#include "model/JobStatusMask.h"
#include "model/WorkerStateMask.h"

namespace job_history_test {

using model::JobHistory;

// 2024-01-05 09:03:07 UTC.
constexpr time_t kStamp = 1704445387;

// A work id makes a work record; without one, a `subid` of 0 or more makes an instance record and
// a negative one a job record. A `stamp` of 0 becomes an empty time, which prints as "[None]".
struct Record {
  int subid;
  const char* work;
  const char* comment;
  time_t stamp = kStamp;
};

ZxHistoryList historyOf(const std::vector<Record>& records, int jobid = 4711) {
  ZxHistoryList list;
  for (const Record& r : records) {
    auto* h = new ZxHistory;
    h->jobid(jobid);
    h->subid(r.subid);
    h->workid(r.work);
    h->comment(r.comment);
    h->stamp(r.stamp ? ZxTime(r.stamp, 1) : ZxTime());
    list.append(h);
  }
  return list;
}

class JobHistoryTest : public testing::Test {
  kilntest::ScopedTimeZone _zone;
};

// The separator tells the kinds apart: a colon before a work id, a dot before an instance, nothing
// for the job alone. In the first case both ids are 12 and the work wins. Bytes outside ASCII are
// read as UTF-8.
TEST_F(JobHistoryTest, LinesShowTimeAndTheThreeIdForms) {
  struct Case {
    Record record;
    const char* line;
  } cases[] = {
      {{12, "12", "done"}, "[Jan 5, 2024 9:03:07]  4711:12 - done"},
      {{3, "", "subjob state: running"}, "[Jan 5, 2024 9:03:07]  4711.3 - subjob state: running"},
      {{0, "", "first"}, "[Jan 5, 2024 9:03:07]  4711.0 - first"},
      {{-1, "", "job submitted"}, "[Jan 5, 2024 9:03:07]  4711 - job submitted"},
      {{-1, "", "no time", 0}, "[None]  4711 - no time"},
      {{-1, "b\xc3\xa4ll", "caf\xc3\xa9"}, "[Jan 5, 2024 9:03:07]  4711:b\u00e4ll - caf\u00e9"},
  };
  for (const Case& c : cases) {
    const JobHistory history(historyOf({c.record}));
    EXPECT_EQ(history.jobHistory(), QStringList{QString::fromUtf8(c.line)}) << c.line;
  }
}

TEST_F(JobHistoryTest, LocalTimeOfTheStamp) {
  // Replaces the fixture's zone for this test; in January it is five hours behind UTC, so 9:03
  // prints as 4:03.
  kilntest::ScopedTimeZone eastern("EST5EDT");
  const JobHistory history(historyOf({{-1, "", "x"}}));
  EXPECT_EQ(history.jobHistory(), QStringList{"[Jan 5, 2024 4:03:07]  4711 - x"});
}

// All seven records get a line, but `instanceHistory(2)` leaves out the one that also names work
// 7, and -5 is treated like -1, as no instance at all.
TEST_F(JobHistoryTest, RecordsAreFiledByWorkThenInstanceThenJobOnly) {
  const JobHistory history(historyOf({
      {-1, "", "job submitted"},
      {2, "", "subjob state: running"},
      {2, "7", "work on two"},  // a work record is filed under its work only
      {-5, "", "negative instance"},
      {2, "", "subjob state: complete"},
      {0, "", "zero"},
      {-1, "7", "work again"},
  }));
  EXPECT_EQ(history.jobHistory().size(), 7);
  EXPECT_TRUE(history.jobHistory()[3].endsWith("4711 - negative instance"));
  EXPECT_EQ(history.instanceHistory(2),
            (QStringList{"[Jan 5, 2024 9:03:07]  4711.2 - subjob state: running",
                         "[Jan 5, 2024 9:03:07]  4711.2 - subjob state: complete"}));
  EXPECT_EQ(history.instanceHistory(0), QStringList{"[Jan 5, 2024 9:03:07]  4711.0 - zero"});
  EXPECT_EQ(history.workNames(), QStringList{"7"});
}

TEST_F(JobHistoryTest, WorkNamesInTextOrder) {
  const JobHistory history(historyOf({{-1, "9", "a"}, {-1, "10", "b"}, {-1, "9", "c"}}));
  EXPECT_EQ(history.workNames(), (QStringList{"10", "9"}));
}

// Each comment adds at most one instance, the first found, and repeats are kept: two comments with
// 4711.2 give 2, 2. Digits too large for int give 0, as a failed conversion does, and {-1} is the
// answer when no comment matches.
TEST_F(JobHistoryTest, InstancesAWorkRanOnComeFromTheFirstPhraseOfItsComments) {
  struct Case {
    std::vector<const char*> comments;
    QList<int> instances;
  } cases[] = {
      {{"running subjob: 4711.3 on host"}, {3}},
      {{"running subjob: 4711.3"}, {-1}},  // the trailing blank belongs to the phrase
      {{"worker a: running subjob: 99.4 on b"}, {4}},
      {{"running subjob: 4711.3 then running subjob: 4711.8 x"}, {3}},
      {{"running subjob: 4711.3 on a", "done", "running subjob: 4711.5 on b"}, {3, 5}},
      {{"running subjob: 4711.2 on a", "running subjob: 4711.2 on a"}, {2, 2}},
      {{"running subjob: 4711.99999999999 x"}, {0}},  // beyond int
      {{"Running subjob: 4711.3 x", "running subjob:  4711.3 x"}, {-1}},
      {{}, {-1}},
  };
  for (const Case& c : cases) {
    std::vector<Record> records;
    for (const char* comment : c.comments) records.push_back({1, "w", comment});
    const JobHistory history(historyOf(records));
    EXPECT_EQ(history.workRanOnInstanceHistory("w"), c.instances)
        << (c.comments.empty() ? "" : c.comments.front());
    EXPECT_EQ(history.workRanOnInstanceHistory().contains("w"), c.instances != QList<int>{-1});
  }
}

// The phrase counts only in a work record, so the 3 is ignored. The job number inside it is not
// compared: 12.6 gives 6 although the records belong to 4711.
TEST_F(JobHistoryTest, InstanceRecordsAndOtherJobsDoNotCount) {
  const JobHistory history(historyOf(
      {{3, "", "running subjob: 4711.3 on host"}, {-1, "w", "running subjob: 12.6 on host"}}));
  EXPECT_EQ(history.workRanOnInstanceHistory("w"), QList<int>{6});
  EXPECT_EQ(history.workRanOnInstanceHistory().keys(), QStringList{"w"});
}

// The timeline reads only lines holding "subjob state: " or "subjob submitted": exactly those
// lines come through, in order, whichever field the phrase sits in, also where a work id ending
// in "subjob state:" meets the blank after it; a line with the word alone does not.
TEST_F(JobHistoryTest, InstanceEventLinesAreTheLinesTheTimelineReads) {
  const JobHistory history(historyOf({
      {3, "", "subjob state: running"},
      {-1, "", "job submitted"},
      {4, "", "worker b: subjob submitted: pending"},
      {-1, "12", "running subjob: 4711.3 on b"},
      {-1, "subjob state: x", "odd work id"},
      {-1, "7 subjob state:", "work id cut before the blank"},
      {-1, "subjob submitted", "work id alone"},
      {6, "", "subjob state:running"},
      {5, "", "finished"},
      {3, "", "subjob state: complete"},
  }));
  QStringList read;
  for (const QString& line : history.jobHistory()) {
    if (line.contains(QLatin1String("subjob state: ")) ||
        line.contains(QLatin1String("subjob submitted")))
      read.append(line);
  }
  // Fixes the count as well, so that the comparison cannot pass on two empty lists. The six are
  // the two plain state lines, the submitted one from worker b and the three with an odd work id.
  ASSERT_EQ(read.size(), 6);
  EXPECT_EQ(history.instanceEventLines(), read);
  EXPECT_TRUE(JobHistory().instanceEventLines().isEmpty());
}

TEST_F(JobHistoryTest, EmptyHistory) {
  for (const JobHistory& history : {JobHistory(), JobHistory(ZxHistoryList())}) {
    EXPECT_TRUE(history.jobHistory().isEmpty());
    EXPECT_TRUE(history.workNames().isEmpty());
    EXPECT_TRUE(history.workRanOnInstanceHistory().isEmpty());
    EXPECT_EQ(history.workRanOnInstanceHistory("1"), QList<int>{-1});
  }
}

TEST_F(JobHistoryTest, CopiesAreIndependentValues) {
  JobHistory kept;
  const JobHistory fresh(historyOf({{-1, "w", "running subjob: 4711.1 on a"}}));
  kept = fresh;
  EXPECT_EQ(kept.workNames(), QStringList{"w"});
  kept = JobHistory();
  EXPECT_EQ(fresh.workRanOnInstanceHistory("w"), QList<int>{1});
}

TEST_F(JobHistoryTest, NullRecordFailsTheAssertion) {
  ZxHistoryList list = historyOf({{-1, "", "x"}});
  list.append(nullptr);
  EXPECT_EQ(kilntest::assertionText([&] { JobHistory history(list); }), "Invalid Kiln history");
}

TEST(JobHistoryRegex, PatternAndNoOptions) {
  const QRegularExpression pattern = JobHistory::workStartedOnInstanceRegex();
  EXPECT_EQ(pattern.pattern(), "running subjob: \\d+\\.(\\d+) ");
  EXPECT_EQ(pattern.patternOptions(), QRegularExpression::NoPatternOption);
}

// Several job states share one number, such as failed, badlogin and warning on 1, while each
// worker state has its own. Whole maps are compared, so an added name fails here.
TEST(StatusMasks, BitsOfNames) {
  const QMap<QString, quint8> jobs{
      {"complete", 0},  {"failed", 1},  {"badlogin", 1}, {"warning", 1},     {"killed", 2},
      {"dying", 2},     {"exiting", 2}, {"pending", 3},  {"registering", 3}, {"blocked", 4},
      {"suspended", 4}, {"paused", 4},  {"waiting", 4},  {"running", 5}};
  EXPECT_EQ(model::JobStatusMask::statusBitValueMap_, jobs);
  EXPECT_FALSE(model::JobStatusMask::statusBitValueMap_.contains("none"));
  EXPECT_FALSE(model::JobStatusMask::statusBitValueMap_.contains("saved"));
  const QMap<QString, quint8> workers{{"running", 0}, {"idle", 1}, {"locked", 2},
                                      {"panic", 3},   {"down", 4}, {"registering", 5},
                                      {"stale", 6}};
  EXPECT_EQ(model::WorkerStateMask::stateBitValueMap_, workers);
}

TEST(GuiJobHistory, UnknownInstanceWarnsAndGivesNothing) {
  kilntest::ScopedTimeZone zone;
  const JobHistory history(historyOf({{1, "", "there"}, {-1, "", "job"}, {2, "w", "work"}}));
  // None of these is a known instance: 0 occurs nowhere, 2 only on a record that names a work, and
  // -1 marks a job record.
  for (int instance : {0, 2, -1}) {
    QStringList seen;  // the box is modal: close it from the event loop
    // Must be queued before the call, which does not return while the box is open. If no message
    // box is up, `seen` stays empty and the comparison below fails.
    QTimer::singleShot(0, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen << box->windowTitle() << box->text() << QString::number(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
      }
    });
    EXPECT_TRUE(history.instanceHistory(instance).isEmpty());
    EXPECT_EQ(seen, (QStringList{"Could not find log on server",
                                 "Kiln could not find the appropriate log on the server, please "
                                 "notify your systems administrator.",
                                 "1"}))
        << instance;
  }
  // No timer is set here: a known instance must open no box, or the call would wait for a click.
  EXPECT_EQ(history.instanceHistory(1).size(), 1);
}

}  // namespace job_history_test
