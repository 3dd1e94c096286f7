#include <gtest/gtest.h>

#include "../../L1/util/PythonOutput.h"
#include "ListRows.h"
#include "model/GetLevelKeyFunction.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"

namespace python_level_key_test {

using listrows::job;
using model::GetLevelKeyFunction;
using Item = std::shared_ptr<type::KilnItem>;

Item itemOf(const type::KilnItemData& data) {
  auto item = std::make_shared<type::KilnItem>(QList<QVariant>(12), nullptr);
  for (auto it = data.columns.cbegin(); it != data.columns.cend(); ++it) {
    item->setData(it.key(), it.value());
  }
  item->setElement(data.element);
  return item;
}

TEST(PythonLevelKey, TheSnippetsLevelNameIsTheKey) {
  const GetLevelKeyFunction user(QStringLiteral("level_name = job.user().upper()"));
  EXPECT_EQ(user.run(itemOf(job(1, "amy"))), QVariant("AMY"));
  EXPECT_EQ(user.run(itemOf(job(2, "bob"))), QVariant("BOB"));

  const GetLevelKeyFunction number(QStringLiteral("level_name = job.id() % 3"));
  EXPECT_EQ(number.run(itemOf(job(7, "amy"))).toInt(), 1);
}

// A snippet that leaves level_name alone gives no key, not the previous item's, which would
// file the job under another job's group.
TEST(PythonLevelKey, LevelNameIsClearedBetweenRuns) {
  const GetLevelKeyFunction running(
      QStringLiteral("if job.status() == 'running':\n    level_name = 'busy'\n"));
  EXPECT_EQ(running.run(itemOf(job(1, "amy", "running"))), QVariant("busy"));
  EXPECT_FALSE(running.run(itemOf(job(2, "amy", "failed"))).isValid());
}

TEST(PythonLevelKey, WorkersAndItemsWithoutARecord) {
  GetLevelKeyFunction(QStringLiteral("level_name = job.user()")).run(itemOf(job(1, "amy")));
  const GetLevelKeyFunction both(QStringLiteral("level_name = worker.name() + '/' + job.user()"));
  EXPECT_EQ(both.run(itemOf(listrows::worker("node1"))), QVariant("node1/amy"));
  auto bare = job(3, "cy");
  bare.element.reset();
  EXPECT_EQ(both.run(itemOf(bare)), QVariant("node1/amy"));
}

// Every run of a failing snippet prints its error, one that does not compile as well as one
// that raises, and gives no key; the runs of other snippets go on.
TEST(PythonLevelKey, EveryFailingRunPrintsItsError) {
  const GetLevelKeyFunction fine(QStringLiteral("level_name = 'ok'"));
  EXPECT_EQ(fine.run(itemOf(job(1, "a"))), QVariant("ok"));
  const struct {
    const char* snippet;
    const char* error;
  } rows[] = {{"level_name = 1 / 0", "ZeroDivisionError"},
              {"level_name = (", "SyntaxError"},
              {"level_name = job.no_such_method()", "AttributeError"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.snippet);
    kilntest::PythonOutput output;
    const GetLevelKeyFunction failing{QString::fromUtf8(row.snippet)};
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(failing.run(itemOf(job(i, "amy"))).isValid());
    EXPECT_EQ(output.err.count(row.error), 3) << output.err.toStdString();
    EXPECT_EQ(fine.run(itemOf(job(1, "a"))), QVariant("ok"));
  }
}

// A rebuild of a grouping tree runs the snippet once per row, and each run that fails prints.
TEST(PythonLevelKey, ARebuildPrintsTheErrorOfEveryRow) {
  model::KilnItemModel flat(listrows::jobColumns());
  flat.update(listrows::batch({job(1, "amy"), job(2, "bob"), job(3, "cy")}));
  model::KilnItemCustomTreeProxyModel tree;
  tree.addLevel(GetLevelKeyFunction(QStringLiteral("level_name = job.user()")),
                model::defaultLevelOrderFunction());
  tree.addLevel(GetLevelKeyFunction(QStringLiteral("level_name = job.id() / 0")),
                model::defaultLevelOrderFunction());
  kilntest::PythonOutput output;
  tree.setSourceModel(&flat);
  EXPECT_EQ(output.err.count("ZeroDivisionError"), 3) << output.err.toStdString();
  tree.build();
  EXPECT_EQ(output.err.count("ZeroDivisionError"), 6) << output.err.toStdString();
}

// A list from Python files the item under each of its entries.
TEST(PythonLevelKey, ATreeLevelFromASnippet) {
  listrows::TesterFindings findings;
  model::KilnItemModel flat(listrows::jobColumns());
  auto hosts = job(5, "amy");
  static_cast<type::KilnJob&>(*hosts.element).hosts = {"n1", "n2"};
  flat.update(listrows::batch({job(4, "bob"), hosts}));
  model::KilnItemCustomTreeProxyModel tree;
  QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Warning);
  tree.addLevel(GetLevelKeyFunction(QStringLiteral("level_name = job.hosts() or 'none'")),
                model::defaultLevelOrderFunction());
  tree.setSourceModel(&flat);
  QStringList labels;
  for (int row = 0; row < tree.rowCount(); ++row)
    labels.append(tree.index(row, 0).data().toString());
  EXPECT_EQ(labels, QStringList({"n1 (1)", "n2 (1)", "none (1)"}));
  EXPECT_TRUE(findings.findings().isEmpty()) << findings.findings().join("\n").toStdString();
}

}  // namespace python_level_key_test
