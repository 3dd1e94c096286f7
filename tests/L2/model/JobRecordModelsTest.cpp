// The frame and instance models of the job details: their cell tables from a job's agenda and
// instances (hand-made and from the simulated farm), output paths, the status colours, the
// index maps and the models' row items.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "AssertionText.h"
#include "FixedClock.h"
#include "KilnFarmTest.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "config/Constants.h"
#include "farm/RecordConversion.h"
#include "model/FrameModel.h"
#include "model/InstanceModel.h"
#include "model/JobStatusColor.h"
#include "util/DateText.h"

namespace job_record_models_test {

using model::FrameModel;
using model::InstanceModel;

// Noon of a fixed day, so dates format with their day.
const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0, 0));

using listrows::rowValues;

// Started `startAgo` seconds before noon (none at 0); done after `ranFor` seconds, or still
// running with the farm's zero time as completion when negative.
template <class Record>
void setTimes(Record& record, int startAgo, int ranFor) {
  // A start of 0 becomes the Unix epoch, a valid date time rather than a null one, so code under
  // test can't recognise a missing start by validity alone.
  record.timeStart = startAgo > 0 ? noon.addSecs(-startAgo) : QDateTime::fromMSecsSinceEpoch(0);
  record.done = ranFor >= 0;
  // A running record's completion is also a real date time, so whether a record has finished must
  // be read from done. With startAgo 7200 and ranFor 3661, the start is 10:00:00 and the
  // completion 11:01:01.
  record.timeComplete = record.done
                            ? record.timeStart.addSecs(ranFor)
                            : QDateTime::fromSecsSinceEpoch(config::constants::kilnEpochOffset);
}

// The status text and the times are set independently: a "complete" item left at the default
// ranFor still has done false. Cases that need a finished item must pass a ranFor of 0 or more.
type::KilnWork work(int id, const QString& status, int startAgo = 0, int ranFor = -1) {
  type::KilnWork w;
  w.id = id;
  w.name = QString::number(id);
  w.status = status;
  w.host = "sim-w01";
  // Even ids get instance 0 and odd ids instance 1, so the running item 2 below checks that a 0 is
  // shown as a number and not taken for "none".
  w.subId = id % 2;
  setTimes(w, startAgo, ranFor);
  return w;
}

// Each call makes a new job object, so two calls with the same id stand for two separate fetches
// of one job. Its instance list stays empty.
std::shared_ptr<type::KilnJob> jobOf(int id, const QList<type::KilnWork>& agenda) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->agenda = agenda;
  return job;
}

// ---- frames

TEST(FrameModel, CellsOfPendingRunningAndDoneItems) {
  // The running item's duration counts up to the current time, so the clock must stand at noon
  // before the fill: 61 seconds then read "01:01".
  kilntest::FixedClock clock(noon);
  // This item has a start and a host, yet its row leaves both cells empty: a pending status hides
  // them whatever the record holds.
  type::KilnWork pending = work(1, "pending", 30);
  type::KilnWork running = work(2, "running", 61);
  type::KilnWork done = work(3, "complete", 7200, 3661);
  // A negative subId gives an empty cell in column 8, as the third row expects, while its host is
  // still shown.
  done.subId = -1;
  done.result = "exit 0 (outputPaths=/out/3.exr,/out/3b.exr) in 3661s";
  type::KilnWork waiting = work(4, "waiting");
  waiting.timeStart = QDateTime::fromSecsSinceEpoch(config::constants::kilnEpochOffset);
  FrameModel model;
  model.update(jobOf(7, {pending, running, done, waiting}));

  const QString empty;
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(rowValues(model, 0),
            QVariantList({empty, 7, 1, "1", "pending", empty, empty, empty, empty, empty}));
  EXPECT_EQ(rowValues(model, 1), QVariantList({empty, 7, 2, "2", "running", "11:58:59 am", "01:01",
                                               "--", 0, "sim-w01"}));
  EXPECT_EQ(rowValues(model, 2), QVariantList({"/out/3.exr", 7, 3, "3", "complete", "10:00:00 am",
                                               "01:01:01", "11:01:01 am", empty, "sim-w01"}));
  // The farm's zero time is no start.
  EXPECT_EQ(rowValues(model, 3),
            QVariantList({empty, 7, 4, "4", "waiting", empty, empty, empty, empty, empty}));
  // One result feeds three forms: the row item keeps the whole comma-separated text, column 0
  // shows its first path, and framePaths() splits it into separate entries.
  EXPECT_EQ(model.rootItem()->child(2)->imagePath(), "/out/3.exr,/out/3b.exr");
  EXPECT_EQ(model.framePaths(), QStringList({"/out/3.exr", "/out/3b.exr"}));
  EXPECT_EQ(model.frameNames(), QStringList({"1", "2", "3", "4"}));
}

// A big job's rows are mostly never shown, so their times are read when first asked for: still
// as of the fill, from the agenda the fill saw, whatever the clock and the job do meanwhile.
TEST(FrameModel, RowsReadLaterShowTheirFill) {
  kilntest::FixedClock clock(noon);
  const auto job = jobOf(7, {work(2, "running", 61), work(3, "complete", 7200, 3661)});
  FrameModel model;
  model.update(job);
  // If the duration were worked out at reading time, the running row would now show a day and 30
  // seconds more than its "01:01".
  util::Clock::fix(noon.addDays(1).addSecs(30));
  // These writes change the job object the model was given. A row that looked into the live agenda
  // would show "complete" and "elsewhere", and the second row would reach for an item that is
  // gone.
  job->agenda[0].status = "complete";
  job->agenda[0].host = "elsewhere";
  job->agenda.removeLast();

  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(rowValues(model, 0), QVariantList({QString(), 7, 2, "2", "running", "11:58:59 am",
                                               "01:01", "--", 0, "sim-w01"}));
  // This is the first read of the second row, and it goes straight to the completion time: the
  // times must be available whichever column is asked for first.
  EXPECT_EQ(model.index(1, 7).data(), "11:01:01 am");
  EXPECT_EQ(model.rootItem()->child(1)->name(), "3");
  EXPECT_EQ(model.columnCount(model.index(1, 0)), 10);
}

// The list must open with "(outputPaths=" and be closed on the same line. With two lists the later
// one wins, so the second case gives /b/2.exr. A line break before or after the list gives no
// paths, as do a missing opening parenthesis and an empty list.
TEST(FrameModel, OutputPathsAreTheLastParenthesisedListOnOneLine) {
  const struct {
    const char* result;
    const char* paths;
  } cases[] = {
      {"rendered (outputPaths=/a/1.exr,/a/2.exr) fine", "/a/1.exr,/a/2.exr"},
      {"(outputPaths=/a/1.exr) (outputPaths=/b/2.exr)", "/b/2.exr"},
      {"outputPaths=/a/1.exr)", ""},
      {"first line\n(outputPaths=/a/1.exr)", ""},
      {"(outputPaths=/a/1.exr)\nmore", ""},
      {"(outputPaths=)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameModel::outputPaths(c.result), c.paths) << c.result;
}

// The text splits into four parts: empty, /a/1.exr, empty, /a/2.exr. Column 0 shows the first part
// even though it is empty, while framePaths() leaves out both empty ones.
TEST(FrameModel, EmptyPartsOfThePathsAreSkipped) {
  type::KilnWork w = work(1, "complete", 10, 5);
  w.result = "(outputPaths=,/a/1.exr,,/a/2.exr)";
  FrameModel model;
  model.update(jobOf(3, {w}));
  EXPECT_EQ(model.index(0, 0).data().toString(), "");
  EXPECT_EQ(model.framePaths(), QStringList({"/a/1.exr", "/a/2.exr"}));
}

// Each empty fill follows one that had a row, so rows, paths or names left over from the earlier
// job would show up.
TEST(FrameModel, EmptyAgendaAndEmptyJobGiveNoRows) {
  FrameModel model;
  model.update(jobOf(3, {work(1, "pending")}));
  model.update(jobOf(3, {}));
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.framePaths().isEmpty());
  EXPECT_TRUE(model.frameNames().isEmpty());
  model.update(jobOf(3, {work(1, "pending")}));
  model.update(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  // update() takes a null job as "clear the rows", but setupModelData() requires both a job and a
  // parent item and asserts on either being null.
  EXPECT_EQ(kilntest::assertionText([&] { model.setupModelData(model.rootItem(), nullptr); }),
            "Invalid job");
  EXPECT_EQ(kilntest::assertionText([&] { model.setupModelData(nullptr, jobOf(1, {})); }),
            "Invalid parent frame item");
}

// The colour lookup is set through a free function and not on a model, so it outlives this model
// and has to be cleared again before the test ends.
TEST(FrameModel, EveryCellOfARowTakesItsStatusColour) {
  model::setJobStatusColorLookup(
      [](const QString& status) { return status == "running" ? QColor(Qt::green) : QColor(); });
  FrameModel model;
  model.update(jobOf(3, {work(1, "running", 5), work(2, "odd")}));
  for (int c = 0; c < model.columnCount(); ++c) {
    EXPECT_EQ(model.index(0, c).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_FALSE(model.index(1, c).data(Qt::BackgroundRole).value<QColor>().isValid());
  }
  // The rows are not refilled here, yet the colour goes away: clearing the lookup takes effect on
  // rows that are already shown.
  model::setJobStatusColorLookup(nullptr);
  EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
  EXPECT_FALSE(model.index(0, 0).data(Qt::ToolTipRole).isValid());
  EXPECT_EQ(model.index(0, 3).data(Qt::EditRole), model.index(0, 3).data());
}

// The map holds the rows shown now: a refill with another job drops the first job's entries.
TEST(FrameModel, IndexMapFollowsTheRowsShown) {
  FrameModel model;
  model.update(jobOf(3, {work(1, "pending"), work(2, "pending")}));
  model.update(jobOf(3, {work(1, "pending"), work(2, "pending")}));
  // The second fill repeats job 3 with the same names, so a map that kept old entries would hold
  // indexes of rows that were replaced.
  ASSERT_EQ(FrameModel::modelDataMap().keys(), QList<int>({3}));
  EXPECT_EQ(FrameModel::modelDataMap()[3].keys(), QStringList({"1", "2"}));
  // The map goes from job id to item name to a persistent index, which points at column 2, the
  // item's id, and not at the row's first cell.
  EXPECT_EQ(FrameModel::modelDataMap()[3]["2"], QPersistentModelIndex(model.index(1, 2)));
  model.update(jobOf(4, {work(9, "pending")}));
  EXPECT_EQ(FrameModel::modelDataMap().keys(), QList<int>({4}));
  EXPECT_EQ(FrameModel::modelDataMap()[4]["9"].data().toInt(), 9);
}

// A sorting proxy reaches a row's other cells through sibling(): the model's own cells, none
// outside the row's columns.
TEST(FrameModel, SiblingsAreTheCellsOfTheSameRow) {
  FrameModel model;
  model.update(jobOf(3, {work(1, "pending"), work(2, "running", 5)}));
  const QModelIndex cell = model.index(1, 4);
  for (int column : {0, 1, 4, 9})
    EXPECT_EQ(cell.siblingAtColumn(column), model.index(1, column)) << column;
  // Ten columns make 9 the last valid one, so 10 and -1 lie just outside on either side.
  EXPECT_FALSE(cell.siblingAtColumn(10).isValid());
  EXPECT_FALSE(cell.siblingAtColumn(-1).isValid());
  EXPECT_EQ(model.sibling(0, 2, cell), model.index(0, 2));
  EXPECT_FALSE(model.sibling(2, 0, cell).isValid());
}

// The three fills cover growing from nothing, replacing two rows by one, and clearing. In Warning
// mode the tester logs what it finds and does not abort, so the collected findings have to be
// checked at the end.
TEST(FrameModel, TesterCleanThroughRefills) {
  listrows::TesterFindings findings;
  FrameModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  model.update(jobOf(3, {work(1, "pending"), work(2, "running", 5)}));
  model.update(jobOf(4, {work(1, "complete", 9, 3)}));
  model.update(nullptr);
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
}

// ---- instances

type::KilnSubJob instance(int id, const QString& status, int startAgo, int ranFor = -1) {
  // As with the agenda items, done follows from ranFor and not from the status text. The single
  // allocation gives the value "2" for the fifth column.
  type::KilnSubJob s;
  s.id = id;
  s.status = status;
  s.host = "sim-w02";
  s.allocations = "host.processors=2";
  setTimes(s, startAgo, ranFor);
  return s;
}

// Unlike a pending frame, a pending instance keeps its host and allocation and hides just its
// times. For the finished one, 4000 seconds before noon is 10:53:20, and 61 seconds later is
// 10:54:21.
TEST(InstanceModel, CellsOfPendingRunningAndDoneInstances) {
  kilntest::FixedClock clock(noon);
  auto job = std::make_shared<type::KilnJob>();
  job->id = 12;
  job->subJobs = {instance(0, "pending", 20), instance(1, "running", 59),
                  instance(2, "complete", 4000, 61)};
  // Two allocations in one text have no single value, so the fifth cell of this row is expected to
  // be empty.
  job->subJobs[1].allocations = "host.processors=1,host.memory=2";
  InstanceModel model;
  model.update(job);
  const QString empty;
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(rowValues(model, 0),
            QVariantList({"12", "0", "pending", "sim-w02", "2", empty, empty, empty}));
  EXPECT_EQ(rowValues(model, 1),
            QVariantList({"12", "1", "running", "sim-w02", empty, "11:59:01 am", "59s", "--"}));
  EXPECT_EQ(rowValues(model, 2), QVariantList({"12", "2", "complete", "sim-w02", "2", "10:53:20 am",
                                               "01:01", "10:54:21 am"}));
  EXPECT_EQ(model.rootItem()->child(2)->id(), 2);
  EXPECT_EQ(model.rootItem()->id(), 0);
  EXPECT_EQ(InstanceModel::modelDataMap()[12].keys(), QList<int>({0, 1, 2}));
}

// A value is given when the text holds exactly one equals sign with something after it; "a=1=2" is
// refused as a whole and not cut at the first sign.
TEST(InstanceModel, AllocationValueIsTheValueOfOneKey) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"host.processors=4", "4"}, {"host.processors", ""}, {"a=1=2", ""}, {"a=", ""}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(InstanceModel::getAllocationValue(c.text), c.value) << c.text;
}

// Column 7 is asked for its colour although the status stands in column 2, which shows that the
// whole row is coloured by that one cell.
TEST(InstanceModel, StatusColourComesFromColumnTwo) {
  model::setJobStatusColorLookup(
      [](const QString& status) { return status == "done" ? QColor(Qt::blue) : QColor(); });
  auto job = std::make_shared<type::KilnJob>();
  job->subJobs = {instance(0, "done", 5, 1)};
  InstanceModel model;
  model.update(job);
  EXPECT_EQ(model.index(0, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::blue));
  model::setJobStatusColorLookup(nullptr);
}

// ---- from the farm

class FarmJobModels : public kilntest::FarmTest {};

// One instance at a time over four items: after five seconds the first item is done, one
// runs and the rest wait.
TEST_F(FarmJobModels, FarmJobGivesDoneRunningAndPendingRows) {
  const std::vector<int> ids = submit({job("shot", 4)});
  ASSERT_EQ(ids.size(), 1u);
  advance(5);
  const std::unique_ptr<ZxJob> record = info(ids[0]);
  ASSERT_TRUE(record);
  const std::shared_ptr<type::KilnJob> job = farm::zxJobToKilnJob(record.get());
  listrows::TesterFindings findings;
  FrameModel frames;
  QAbstractItemModelTester tester(&frames, QAbstractItemModelTester::FailureReportingMode::Warning);
  frames.update(job);
  ASSERT_EQ(frames.rowCount(), 4);
  QStringList statuses;
  for (int r = 0; r < 4; ++r) statuses.append(frames.index(r, 4).data().toString());
  // Items are worked in row order, so the number of completed rows equals the row of the running
  // one: with one done, the running item is in row 1. The check holds however many items five
  // seconds complete.
  EXPECT_EQ(statuses.count("complete"), statuses.indexOf("running"));
  EXPECT_EQ(statuses.count("running"), 1);
  EXPECT_EQ(statuses.last(), "pending");
  const int running = int(statuses.indexOf("running"));
  EXPECT_EQ(frames.index(running, 7).data().toString(), "--");
  EXPECT_TRUE(frames.index(running, 9).data().toString().startsWith("sim-w"));
  EXPECT_EQ(frames.index(3, 5).data().toString(), "");
  EXPECT_EQ(frames.index(0, 1).data(), QVariant(ids[0]));
  // The farm names each completed item's output.
  EXPECT_EQ(frames.framePaths().size(), statuses.count("complete"));
  for (const QString& path : frames.framePaths())
    EXPECT_TRUE(path.endsWith(".exr")) << path.toStdString();

  InstanceModel instances;
  // This tester reports into the same findings as the frame tester, so the one check at the end
  // covers both models.
  QAbstractItemModelTester instanceTester(&instances,
                                          QAbstractItemModelTester::FailureReportingMode::Warning);
  instances.update(job);
  ASSERT_GE(instances.rowCount(), 1);
  EXPECT_EQ(instances.index(0, 0).data().toString(), QString::number(ids[0]));
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join('\n').toStdString();
}

}  // namespace job_record_models_test
