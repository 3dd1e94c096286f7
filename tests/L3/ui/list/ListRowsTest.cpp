// The rows of the job and worker lists: the job query's fields and filters, the cells of a row,
// the context-menu selection, and the pulls against the simulated farm.

#include "ui/list/ListRows.h"

#include <gtest/gtest.h>

#include <QColor>

#include "../../../L2/model/ListRows.h"
#include "../ListFarmTest.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "farm/JobListRow.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/ValueTypes.h"
#include "ui/ThemeManager.h"

namespace list_rows_test {

namespace constants = config::constants;
using namespace ui::list;

QString text(const ZxString& value) {
  return QString::fromUtf8(value.value(), value.length());
}

// Names come out in the order the query holds them, so comparing two of these lists checks order
// as well as content.
QStringList fieldsOf(const ZxQuery& query) {
  QStringList names;
  for (int i = 0; i < query.fields().length(); ++i)
    names.append(text(query.fields().get(i)->value()));
  return names;
}

// "name sign value" per filter.
QStringList filtersOf(const ZxQuery& query) {
  // Only the first value of each filter is read, so a filter passed here needs at least one.
  QStringList filters;
  for (int i = 0; i < query.filters().length(); ++i) {
    const ZxFilter* filter = query.filters().get(i);
    filters.append(QStringLiteral("%1 %2 %3")
                       .arg(text(filter->name()), text(filter->sign()),
                            text(filter->fields().get(0)->value())));
  }
  return filters;
}

TEST(JobListQuery, AsksForTheFieldsLessTheExcludedOnesByExactName) {
  const QStringList all = fieldsOf(jobListQuery({}, {}, "amy"));
  ASSERT_EQ(all.size(), 44);
  EXPECT_EQ(all.first(), "id");
  EXPECT_EQ(all.at(13), "data");
  EXPECT_EQ(all.at(21), "env");
  EXPECT_EQ(all.last(), "callbacks");
  EXPECT_EQ(all, jobListFields());

  QStringList expected = all;
  // Exclusion keeps the order of what is left. The names are passed as env, data although data
  // comes first in the query (13 before 21), so their own order must not matter.
  expected.removeAll("env");
  expected.removeAll("data");
  EXPECT_EQ(fieldsOf(jobListQuery({"env", "data"}, {}, "amy")), expected);
  // Names that differ in case, or match no field, exclude nothing and leave all 44.
  EXPECT_EQ(fieldsOf(jobListQuery({"Env", "DATA", "nothing"}, {}, "amy")), all);
}

TEST(JobListQuery, FilterRowsBecomeConditionsOrWarnings) {
  const QString comparators =
      "default: Column comparator in filter must be one of (<, >, <=, >=, =, <>, !=).";
  // filters holds what reaches the query and warnings what is reported, both in row order. A row
  // ends up as a filter, as a warning, or, when it has fewer than three cells, as neither.
  const struct {
    const char* what;
    QList<QStringList> rows;
    QStringList filters;
    QStringList warnings;
  } cases[] = {
      {"plain", {{"status", "=", "running"}}, {"status = running"}, {}},
      {"blanks simplified, login for USERNAME",
       {{"  username ", " = ", "USERNAME"}},
       {"username = amy"},
       {}},
      {"every USERNAME, exact case",
       {{"name", "<>", "USERNAME-x-USERNAME username"}},
       {"name <> amy-x-amy username"},
       {}},
      {"two equals signs", {{"status", "==", "running"}}, {}, {comparators}},
      {"empty name", {{"  ", "=", "a"}}, {}, {"default: Column name in filter cannot be empty."}},
      {"empty value",
       {{"status", "!=", " "}},
       {},
       {"default: Column value in filter cannot be empty."}},
      {"short rows silently", {{"status", "="}, {}}, {}, {}},
      {"the other rows still apply",
       {{"status", "==", "x"}, {"priority", ">=", "10"}, {"", "=", "x"}, {"pgrp", "<", "3"}},
       {"priority >= 10", "pgrp < 3"},
       {comparators, "default: Column name in filter cannot be empty."}},
  };
  for (const auto& c : cases) {
    // The watch starts before the query is built so that it catches the warnings, and a new one
    // per case keeps them apart. In the last case four rows give two filters and two warnings.
    listrows::TesterFindings watch;
    const ZxQuery query = jobListQuery({}, c.rows, "amy");
    EXPECT_EQ(filtersOf(query), c.filters) << c.what;
    EXPECT_EQ(watch.findings(), c.warnings) << c.what;
  }
}

type::KilnJob tallied(int complete, int todo, int total, int running = 0, int cpus = 0) {
  type::KilnJob job;
  job.todoTally.complete = complete;
  job.todoTally.total = total;
  job.todoTally.running = running;
  job.todo = todo;
  job.cpus = cpus;
  return job;
}

TEST(JobListCells, ProgressAndSlots) {
  const struct {
    type::KilnJob job;
    const char* progress;
  } cases[] = {
      {tallied(3, 8, 8), "37%"},   // truncated, not rounded
      {tallied(0, 0, 0), "100%"},  // nothing on the agenda
      {tallied(0, 5, -1), "100%"}, {tallied(8, 8, 8), "100%"},
      {tallied(2, 0, 4), "50%"},  // no agenda size: the tally's total, never a division by 0
      {tallied(1, 3, 3), "33%"},
  };
  for (const auto& c : cases) EXPECT_EQ(farm::jobProgressText(c.job), c.progress) << c.progress;
  EXPECT_EQ(farm::jobSlotsText(tallied(0, 4, 4, 2, 4)), "2/4");
}

TEST(JobListCells, ColumnsOfAJobRow) {
  // One frame of four complete gives the 25% below, and one running with cpus at 2 gives the slots
  // 1/2.
  type::KilnJob job = tallied(1, 4, 4, 1, 2);
  job.id = 12;
  job.pgrp = 7;
  job.status = "running";
  job.name = "plate";
  job.user = "amy";
  job.eta = QStringLiteral("--");
  const QMap<int, QVariant> cells = farm::jobListRow(std::make_shared<type::KilnJob>(job)).columns;
  ASSERT_EQ(cells.size(), jobListHeaders().size());
  EXPECT_EQ(cells.value(constants::jobListJobIdColumn), QVariant(12));
  EXPECT_EQ(cells.value(constants::jobListPgrpColumn), QVariant(7));
  EXPECT_EQ(cells.value(constants::jobListProgressColumn), QVariant("25%"));
  EXPECT_EQ(cells.value(constants::jobListStatusColumn), QVariant("running"));
  EXPECT_EQ(cells.value(constants::jobListUserColumn), QVariant("amy"));
  EXPECT_EQ(cells.value(constants::jobListAverageColumn), QVariant("--"));
  EXPECT_EQ(cells.value(constants::jobListSlotsColumn), QVariant("1/2"));
}

TEST(JobListCells, WorkerMemoryInTheResourceOrder) {
  auto worker = std::make_shared<type::KilnWorker>();
  worker->name = "w1";
  worker->state = "idle";
  worker->memoryFirst = 1024;
  worker->memory = 4096;
  const type::KilnItemData row = farm::workerListRow(worker);
  EXPECT_EQ(row.kind, type::KilnItemData::workerKind);
  // Shared pointers compare by address: the row must hold this very worker, not an equal copy.
  EXPECT_EQ(row.element, worker);
  const QMap<int, QVariant> cells = row.columns;
  ASSERT_EQ(cells.size(), workerListHeaders().size());
  EXPECT_EQ(cells.value(constants::workerListMemoryColumn), QVariant("1024/4096"));
  EXPECT_EQ(cells.value(constants::workerListStateColumn), QVariant("idle"));
}

// The user is put only in the record, not in the cells, so the owners a menu gathers from such a
// row have to come from the element.
std::shared_ptr<type::KilnItem> jobRow(int id, const QString& status, const QString& user) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  job->status = status;
  job->user = user;
  auto item = std::make_shared<type::KilnItem>(QList<QVariant>{id, 0, "", status}, nullptr);
  item->setElement(job);
  return item;
}

// No element is set, so this is a row that has a cell but no job behind it.
std::shared_ptr<type::KilnItem> groupRow(const QString& label) {
  return std::make_shared<type::KilnItem>(QList<QVariant>{label}, nullptr);
}

TEST(ListMenus, JobRowsGiveDistinctStatusesAndOwnersFirstSeenFirst) {
  // Walked in order: running and bob are new, the group row adds nothing, failed and amy are new,
  // and the last row repeats running and amy. That leaves two entries in each list.
  const MenuSelection picked =
      jobMenuSelection({jobRow(1, "running", "bob"), groupRow("x"), jobRow(2, "failed", "amy"),
                        jobRow(3, "running", "amy")});
  EXPECT_TRUE(picked.show);
  EXPECT_FALSE(picked.enableAll);
  EXPECT_EQ(picked.statuses, QStringList({"running", "failed"}));
  EXPECT_EQ(picked.owners, QStringList({"bob", "amy"}));

  QList<std::shared_ptr<type::KilnItem>> groups;
  // Group rows alone give no reason for a menu, so once the eleventh row is added only the row
  // count can be what shows it.
  for (int i = 0; i < 10; ++i) groups.append(groupRow("g"));
  EXPECT_FALSE(jobMenuSelection(groups).show) << "10 group rows: no menu";
  groups.append(groupRow("g"));
  const MenuSelection many = jobMenuSelection(groups);
  EXPECT_TRUE(many.show && many.enableAll) << "11 rows: every plug-in, rows unread";
  EXPECT_TRUE(many.statuses.isEmpty());
}

TEST(ListMenus, WorkerRowsGiveDistinctStatesAndNoOwners) {
  const auto worker = [](const QString& name, const QString& state) {
    auto record = std::make_shared<type::KilnWorker>();
    record->name = name;
    record->state = state;
    auto item = std::make_shared<type::KilnItem>(QList<QVariant>{name, state}, nullptr);
    item->setElement(record);
    return item;
  };
  const MenuSelection picked = workerMenuSelection({worker("a", "idle"), worker("b", "idle")});
  EXPECT_TRUE(picked.show);
  EXPECT_EQ(picked.statuses, QStringList({"idle"}));
  EXPECT_TRUE(picked.owners.isEmpty());
  // A job record does not count as a worker: the kind of element matters, not just whether there
  // is one.
  EXPECT_FALSE(workerMenuSelection({jobRow(1, "running", "amy")}).show);
}

TEST(ListColours, StatusColourOfTheThemeOrNone) {
  // The colour map outlives the test, so the entry set here is removed at the end. The checks
  // between are EXPECTs, which do not leave the test early and skip that.
  ui::ThemeManager::jobStatusColorMap()["running"] = QColor(10, 20, 30);
  EXPECT_EQ(jobRowColour(jobRow(1, "running", "amy")).value<QColor>(), QColor(10, 20, 30));
  EXPECT_FALSE(jobRowColour(jobRow(1, "Running", "amy")).value<QColor>().isValid());
  EXPECT_FALSE(jobRowColour(nullptr).value<QColor>().isValid());
  ui::ThemeManager::jobStatusColorMap().remove("running");
}

// The pulls against the simulated farm: every job under its id with its cells, the configured
// filter rows applied by the farm, and every worker under its name.
class ListPulls : public kilntest::ListFarmTest {};

TEST_F(ListPulls, JobsAndWorkersOfTheFarm) {
  ASSERT_EQ(submit({job("plate", 4, 2), job("comp", 2)}).size(), 2u);
  advance(2);
  const type::KilnItemModelData jobs = pullJobList();
  ASSERT_EQ(jobs.keys(), QStringList({"1", "2"}));
  const type::KilnItemData& plate = jobs.value("1");
  EXPECT_EQ(plate.kind, type::KilnItemData::jobKind);
  ASSERT_TRUE(plate.element && plate.element->asJob());
  EXPECT_EQ(plate.element->asJob()->name, "plate");
  EXPECT_EQ(plate.columns.value(constants::jobListNameColumn), QVariant("plate"));
  // Only the limit of 2 is fixed here; how many frames run after the advance is up to the farm, so
  // the left number is taken from the pulled job itself.
  EXPECT_EQ(plate.columns.value(constants::jobListSlotsColumn).toString(),
            QStringLiteral("%1/2").arg(plate.element->asJob()->todoTally.running));

  const type::KilnItemModelData workers = pullWorkerList();
  ASSERT_FALSE(workers.isEmpty());
  const type::KilnItemData& first = workers.first();
  EXPECT_EQ(first.kind, type::KilnItemData::workerKind);
  ASSERT_TRUE(first.element && first.element->asWorker());
  EXPECT_EQ(workers.firstKey(), first.element->asWorker()->name);
  const type::KilnWorker& worker = *first.element->asWorker();
  EXPECT_EQ(first.columns.value(constants::workerListMemoryColumn).toString(),
            QStringLiteral("%1/%2").arg(worker.memoryFirst).arg(worker.memory));
  // Without this, a farm that reported no memory would still pass the text check above.
  EXPECT_GT(worker.memory, 0);
}

TEST_F(ListPulls, FilterRowsReachTheFarm) {
  ASSERT_EQ(submit({job("keep", 2), job("drop", 2)}).size(), 2u);
  // Two rows on the same column: the first is valid and keeps job 1, the second is refused for its
  // == and leaves one warning. Had it been applied too, no job could satisfy both names.
  kilntest::ScopedConfigValue filters(
      constants::configUIJobColumnFilters,
      QVariant::fromValue(type::Table{{"name", "=", "keep"}, {"name", "==", "drop"}}));
  listrows::TesterFindings watch;
  const type::KilnItemModelData jobs = pullJobList();
  EXPECT_EQ(jobs.keys(), QStringList({"1"}));
  EXPECT_EQ(watch.findings().size(), 1);
}

}  // namespace list_rows_test
