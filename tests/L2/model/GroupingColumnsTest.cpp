/*
 * Checks the two tables that group jobs and workers by column: which key a row gets in each
 * column, and in which order the keys are listed. Rows are built around a full record, a sparse
 * one or none at all, and each test hands its expected keys and orders to `checkTable`, which runs
 * the table's functions against them. The clock is fixed at `now` while the keys run, because the
 * age keys depend on it and the records' times are set relative to it.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "FixedClock.h"
#include "ListRows.h"
#include "model/LevelOrderFunctions.h"
#include "model/tool/JobLevelFunctions.h"
#include "model/tool/WorkerLevelFunctions.h"

namespace grouping_columns_test {

using Item = std::shared_ptr<type::KilnItem>;

const QDateTime now(QDate(2026, 6, 15), QTime(12, 0, 0));

// Builds an item of 12 columns that stay null unless `columns` sets them. Keys can come from these
// columns or from the attached record, so a test sets both; `record` may be null.
Item row(const QMap<int, QVariant>& columns, const std::shared_ptr<type::KilnElement>& record) {
  auto item = std::make_shared<type::KilnItem>(QList<QVariant>(12), nullptr);
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) item->setData(it.key(), it.value());
  item->setElement(record);
  return item;
}

// Gives the time fields one distance each from `now`: 30 seconds falls under "< 1 minute ago", 2
// hours under "< 6 hours ago" and 10 days under "< 2 weeks ago". A completion time of `--` reads
// as "Not yet".
Item fullJob() {
  auto job = std::make_shared<type::KilnJob>();
  job->id = job->pgrp = 12345;
  job->cluster = "/farm";
  job->prototype = "cmdrange";
  job->client = "acme";
  job->show = "tide";
  job->sequence = "sq10";
  job->shot = "sh020";
  job->department = "comp";
  job->custom1 = "c1";
  job->custom2 = "c2";
  job->custom3 = "c3";
  job->custom4 = "c4";
  job->custom5 = "c5";
  job->priority = 10;
  job->hosts = {"b", "a"};
  job->groups = {"gpu"};
  job->omitGroups = {"slow", "old"};
  job->todo = 7;
  job->cpus = 16;
  job->maxCpus = -1;
  job->requirements = "host.os=linux";
  // Written with processors first, but expected as `host.memory=100`, `host.processors=2`: the key
  // lists the entries by name.
  job->reservations = {{"host.processors", "2"}, {"host.memory", "100"}};
  job->timeSubmit = now.addSecs(-30);
  job->timeStart = now.addDays(-10);
  job->timeComplete = QStringLiteral("--");
  job->lastUpdate = now.addSecs(-2 * 3600);
  job->eta = now.addSecs(600);
  return row({{0, 12345}, {3, "running"}, {7, "amy"}}, job);
}

// The fields a farm leaves empty, and the farm's zero times.
Item plainJob() {
  auto job = std::make_shared<type::KilnJob>();
  job->id = job->pgrp = 999;
  job->cluster = "None";
  job->timeSubmit = now;
  job->timeStart = job->timeComplete = job->eta = QStringLiteral("--");
  // Exactly 60 seconds is no longer "< 1 minute ago"; the expected key is "< 30 minutes ago".
  job->lastUpdate = now.addSecs(-60);
  return row({{0, 999}, {3, "pending"}, {7, "bob"}}, job);
}

Item fullWorker() {
  auto worker = std::make_shared<type::KilnWorker>();
  worker->name = "node1";
  worker->cluster = "/farm";
  worker->groups = "gpu big";
  // `host.cpus` is present but empty and must read as "Unknown", just like a property that is
  // absent.
  worker->properties = {{"host.kernel_version", "6.1"},   {"host.cpus", ""},
                        {"host.architecture", "x86_64"},  {"host.processor_make", "Intel"},
                        {"host.processor_model", "Xeon"}, {"host.processor_speed", "3000"},
                        {"host.kiln_build", "b7"},        {"host.kiln_class", "std"},
                        {"host.kiln_version", "9.1"},     {"host.proxy_mode", "off"},
                        {"host.worker_mode", "normal"}};
  // Memory is expected rounded to the nearest whole 1024: 1536 / 1024 = 1.5 gives 2, while the
  // 1535 of the plain worker gives 1.
  worker->memory = 1536;
  worker->cores = 8;
  worker->jobTypes = {"nuke", "maya"};
  // Starts with "none" but is a real value, so it must come through unchanged and not as the
  // fallback "None".
  worker->restrictions = "none of yours";
  worker->reason = "maintenance";
  worker->statistics = "ok";
  worker->flags = "f";
  worker->version = "9.1.2";
  worker->majorVersion = 9;
  worker->minorVersion = 1;
  worker->pointVersion = "2";
  worker->lastUpdate = now.addSecs(-2 * 3600);
  return row({{0, "node1"}, {1, "idle"}, {2, "1/2"}, {4, "linux"}}, worker);
}

// A worker without properties, groups or job types, for the fallbacks. `memory` is a parameter so
// that the rounding can be tried at 0, 1535 and 16384; the 40 days since the last update give "< 3
// months ago".
Item plainWorker(int memory) {
  auto worker = std::make_shared<type::KilnWorker>();
  worker->name = "node2";
  worker->memory = memory;
  worker->lastUpdate = now.addDays(-40);
  return row({{0, "node2"}, {1, "down"}}, worker);
}

// A row that carries no record: the keys fall back.
Item bare() {
  return row({{0, 1000}}, nullptr);
}

const QVariant list(const QStringList& names) {
  return names;
}

enum Order { byText, byNumber, byNumberDown, byDashDown, byAge };

const model::LevelOrderFunction& orderFunction(Order order) {
  switch (order) {
    case byNumber:
      return model::integerLevelOrderFunction();
    case byNumberDown:
      return model::reverseIntegerLevelOrderFunction();
    case byDashDown:
      return model::reverseDashedIntegerLevelOrderFunction();
    case byAge:
      return model::humanizedTimeLevelOrderFunction();
    default:
      return model::defaultLevelOrderFunction();
  }
}

// One expectation: the key that `item` must give in the column named `column`. A column may appear
// several times with different items.
struct Key {
  const char* column;
  Item item;
  QVariant expected;
};

// Columns are found by name for the keys but compared by position for the orders, so a column that
// moved fails here too. The size assertions come first because the last loop indexes both lists up
// to 31.
void checkTable(const model::LevelFunctionTable& table, const QList<Key>& keys,
                const QList<std::pair<const char*, Order>>& orders) {
  ASSERT_EQ(table.size(), 31);
  ASSERT_EQ(orders.size(), 31);
  QSet<QString> covered;
  for (const Key& key : keys) {
    const auto entry = std::find_if(table.cbegin(), table.cend(),
                                    [&](const auto& level) { return level.first == key.column; });
    // Has to stop the function: `entry` is dereferenced next, and `end()` must not be.
    ASSERT_NE(entry, table.cend()) << key.column;
    EXPECT_TRUE(entry->second.key.python().isEmpty());
    const QVariant value = entry->second.key.run(key.item);
    // Prints the type as well, because the text "7" and the number 7 look alike in the message.
    EXPECT_EQ(value, key.expected)
        << key.column << ": " << value.toString().toStdString() << " " << value.typeName();
    covered.insert(key.column);
  }
  // The orders differ on this probe, so the result names the order.
  const QList<QVariant> probe{"< 1 hour ago", "12000-12999", "Not yet", "7", "2000-2999"};
  for (int i = 0; i < 31; ++i) {
    EXPECT_EQ(table[i].first, orders[i].first);
    EXPECT_TRUE(covered.contains(table[i].first)) << "no key case for " << orders[i].first;
    // The functions themselves are not compared; the same probe goes through both, and equal
    // results count as the same order.
    EXPECT_EQ(table[i].second.order(probe), orderFunction(orders[i].second)(probe))
        << orders[i].first;
  }
}

TEST(GroupingColumns, JobKeysAndOrders) {
  kilntest::FixedClock clock(now);
  const Item job = fullJob();
  const Item plain = plainJob();
  // IDs are grouped by thousands: 12345 falls in "12000-12999", 999 in "0-999", and 1000 starts
  // the next group. The fallback differs by column: an empty client gives "N/A", an empty
  // prototype or host list "None", a missing start time "Not yet" but a missing ETA "Unknown".
  const QList<Key> keys{
      {"Status", job, "running"},
      {"ID", job, "12000-12999"},
      {"ID", plain, "0-999"},
      {"ID", bare(), "1000-1999"},
      {"User", job, "amy"},
      {"Cluster", job, "/farm"},
      {"Cluster", plain, "None"},
      {"Cluster", bare(), "None"},
      {"Prototype", job, "cmdrange"},
      {"Prototype", plain, "None"},
      {"Client", job, "acme"},
      {"Client", plain, "N/A"},
      {"Show", job, "tide"},
      {"Sequence", job, "sq10"},
      {"Shot", job, "sh020"},
      {"Department", job, "comp"},
      {"Custom1", job, "c1"},
      {"Custom2", job, "c2"},
      {"Custom3", job, "c3"},
      {"Custom4", job, "c4"},
      {"Custom5", job, "c5"},
      {"Custom5", plain, "N/A"},
      {"Priority", job, "10"},
      {"Priority", bare(), "0"},
      {"Hosts", job, list({"b", "a"})},
      {"Hosts", plain, "None"},
      {"Groups", job, list({"gpu"})},
      {"Omit Hosts", job, "None"},
      {"Omit Groups", job, list({"slow", "old"})},
      {"Todo", job, "7"},
      {"CPUs", job, "16"},
      {"Max CPUs", job, "-1"},
      {"Requirements", job, "host.os=linux"},
      {"Restrictions", job, "N/A"},
      {"Reservations", job, list({"host.memory=100", "host.processors=2"})},
      {"Reservations", plain, "None"},
      {"Submitted", job, "< 1 minute ago"},
      {"Submitted", plain, "> 1 minute"},
      {"Submitted", bare(), "Not yet"},
      {"Started", job, "< 2 weeks ago"},
      {"Started", plain, "Not yet"},
      {"Completed", job, "Not yet"},
      {"Changed", job, "< 6 hours ago"},
      {"Changed", plain, "< 30 minutes ago"},
      {"Changed", bare(), "Not yet"},
      {"ETA", job, "> 30 minutes"},
      {"ETA", plain, "Unknown"},
  };
  // A new column needs an entry here at its position in the table and a key case above. The count
  // of 31 in `checkTable` holds for the job and the worker table alike, so it cannot be raised for
  // one of them alone.
  checkTable(model::tool::buildJobLevelFunctions(), keys,
             {{"Status", byText},
              {"ID", byDashDown},
              {"User", byText},
              {"Cluster", byText},
              {"Prototype", byText},
              {"Client", byText},
              {"Show", byText},
              {"Sequence", byText},
              {"Shot", byText},
              {"Department", byText},
              {"Custom1", byText},
              {"Custom2", byText},
              {"Custom3", byText},
              {"Custom4", byText},
              {"Custom5", byText},
              {"Priority", byText},
              {"Hosts", byText},
              {"Groups", byText},
              {"Omit Hosts", byText},
              {"Omit Groups", byText},
              {"Todo", byNumberDown},
              {"CPUs", byNumberDown},
              {"Max CPUs", byNumberDown},
              {"Requirements", byText},
              {"Restrictions", byText},
              {"Reservations", byText},
              {"Submitted", byAge},
              {"Started", byAge},
              {"Completed", byAge},
              {"Changed", byAge},
              {"ETA", byAge}});
  // The address is the same on both calls: the table is one shared object, not built again for
  // each caller.
  EXPECT_EQ(&model::tool::buildJobLevelFunctions(), &model::tool::buildJobLevelFunctions());
}

TEST(GroupingColumns, WorkerKeysAndOrders) {
  kilntest::FixedClock clock(now);
  const Item worker = fullWorker();
  const Item plain = plainWorker(1535);
  const QList<Key> keys{
      {"State", worker, "idle"},
      {"Cluster", worker, "/farm"},
      {"Cluster", plain, "None"},
      {"Groups", worker, "gpu big"},
      {"Groups", plain, "None"},
      {"OS", worker, "linux"},
      {"OS", plain, ""},
      {"Kernel Version", worker, "6.1"},
      {"Kernel Version", plain, "Unknown"},
      {"Memory (GB)", worker, 2},
      {"Memory (GB)", plain, 1},
      {"Memory (GB)", plainWorker(16384), 16},
      {"Memory (GB)", plainWorker(0), 0},
      {"CPUs", worker, "Unknown"},
      {"CPUs", plain, "Unknown"},
      {"Cores", worker, "8"},
      {"Architecture", worker, "x86_64"},
      {"Processor Make", worker, "Intel"},
      {"Processor Model", worker, "Xeon"},
      {"Processor Speed", worker, "3000"},
      {"Kiln Build", worker, "b7"},
      {"Kiln Class", worker, "std"},
      {"Kiln Version", worker, "9.1"},
      {"Proxy Mode", worker, "off"},
      {"Worker Mode", worker, "normal"},
      {"Worker Mode", bare(), "Unknown"},
      {"Description", worker, "None"},
      {"Job Types", worker, list({"nuke", "maya"})},
      {"Job Types", plain, "None"},
      {"Restrictions", worker, "none of yours"},
      {"Slots", worker, "1/2"},
      {"Locks", worker, "None"},
      {"Reason", worker, "maintenance"},
      {"Statistics", worker, "ok"},
      {"Flags", worker, "f"},
      {"Version", worker, "9.1.2"},
      {"Version", plain, "Unknown"},
      {"Patch Version", worker, "Unknown"},
      {"Major Version", worker, 9},
      {"Minor Version", worker, 1},
      {"Point Version", worker, "2"},
      {"Point Version", plain, ""},
      {"Changed", worker, "< 6 hours ago"},
      {"Changed", plain, "< 3 months ago"},
      {"Changed", bare(), "Not yet"},
  };
  // The major, minor and point versions go up by number, while memory, CPUs, cores and processor
  // speed go down.
  checkTable(model::tool::buildWorkerLevelFunctions(), keys,
             {{"State", byText},           {"Cluster", byText},
              {"Groups", byText},          {"OS", byText},
              {"Kernel Version", byText},  {"Memory (GB)", byNumberDown},
              {"CPUs", byNumberDown},      {"Cores", byNumberDown},
              {"Architecture", byText},    {"Processor Make", byText},
              {"Processor Model", byText}, {"Processor Speed", byNumberDown},
              {"Kiln Build", byText},      {"Kiln Class", byText},
              {"Kiln Version", byText},    {"Proxy Mode", byText},
              {"Worker Mode", byText},     {"Description", byText},
              {"Job Types", byText},       {"Restrictions", byText},
              {"Slots", byText},           {"Locks", byText},
              {"Reason", byText},          {"Statistics", byText},
              {"Flags", byText},           {"Version", byText},
              {"Patch Version", byText},   {"Major Version", byNumber},
              {"Minor Version", byNumber}, {"Point Version", byNumber},
              {"Changed", byAge}});
}

}  // namespace grouping_columns_test
