// Grouping levels of a list dock over 50k jobs: a rebuild of three levels whose middle one is a
// Python level function against the same rebuild with the built-in "Status" column in its
// place, in the same run; and the code editor loading a 5000-line Python file with its
// highlighter against a plain load.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "TreeModelStore.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "farm/JobListCatchUp.h"
#include "farm/JobListRow.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/ConfigureCustomTreeLevelsDialog.h"
#include "ui/list/ListRows.h"
#include "ui/widget/CodeEditor.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/Username.h"

namespace {

const int kJobs = zxbench::sized(50000, 500);
const QList<QString> kColumns{"ID",      "Pgrp",     "Progress", "Status", "Name",
                              "Cluster", "Priority", "User",     "ETA",    "Submitted",
                              "Started", "Average",  "Complete", "Slots"};
const QStringList kUsers = {"amy", "bob", "cy", "dee", "eve", "fay", "gus", "hal"};
const QStringList kStatuses = {"running", "pending", "complete", "failed", "killed"};

const type::KilnItemModelData& allRows() {
  static const type::KilnItemModelData rows = [] {
    QRandomGenerator random(57);
    const QDateTime now = QDateTime::currentDateTime();
    type::KilnItemModelData data;
    for (int id = 1; id <= kJobs; ++id) {
      auto job = std::make_shared<type::KilnJob>();
      job->id = job->pgrp = id;
      job->status = kStatuses[random.bounded(int(kStatuses.size()))];
      job->user = kUsers[random.bounded(int(kUsers.size()))];
      job->priority = random.bounded(10) * 10;
      job->timeComplete = now.addDays(-random.bounded(20));
      data.insert(QString::number(id), farm::jobListRow(job));
    }
    return data;
  }();
  return rows;
}

struct NoFarm : farm::CatchUpFarm {
  bool changedJobs(int, int, QMap<QString, qint64>&) override { return false; }
  farm::KilnJobList readJobs(const QList<QVariant>&) override { return {}; }
};

using kilnbench::msOf;

// The user's level function is the job example of a new function; a pass rebuilds the dock's
// tree with it in the middle, then with "Status" there. The time is the Python rebuild's.
void BM_RebuildPythonLevelAgainstStatus(benchmark::State& state) {
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  kilntest::TreeModelStore::clear();
  kilntest::TreeModelStore::functionRows = {
      {"Done lately", "job", util::username(),
       ui::dialog::ConfigureCustomTreeLevelsDialog::jobExample()}};
  config::IPreferenceStore::install([] { return std::make_shared<kilntest::TreeModelStore>(); });
  ui::ScopedBusyCursor::enabled_ = false;
  allRows();
  ui::widget::CustomModelViewDock dock;
  dock.setCatchUpFarm(std::make_shared<NoFarm>());
  dock.init("Jobs", config::constants::modelListJob,
            ui::list::listDescription(config::constants::modelListJob, kColumns),
            [] { return allRows(); }, {});
  QCoreApplication::processEvents();  // the queued load
  if (dock.items().size() != kJobs) state.SkipWithError("rows missing");
  double pythonMs = 0, statusMs = 0;
  for (auto _ : state) {
    const double ms = msOf([&] { dock.setLevelState({"User", "Done lately", "Priority"}); });
    pythonMs += ms;
    state.SetIterationTime(ms / 1000);
    statusMs += msOf([&] { dock.setLevelState({"User", "Status", "Priority"}); });
  }
  const auto passes = static_cast<double>(state.iterations());
  state.counters["python_ms"] = pythonMs / passes;
  state.counters["status_ms"] = statusMs / passes;
  state.counters["ratio"] = pythonMs / statusMs;
  state.counters["groups"] = dock.treeModel()->rowCount();
  config::IPreferenceStore::install({});
}
BENCHMARK(BM_RebuildPythonLevelAgainstStatus)->UseManualTime()->Unit(benchmark::kMillisecond);

QString pythonFile() {
  QString text;
  for (int line = 0; line < zxbench::sized(5000, 100); line += 5) {
    text += QStringLiteral(
                "def level_%1(job):  # the group of a job\n"
                "    if job.status() in ['complete', 'failed'] and job.priority() > %1:\n"
                "        return \"done %1\"\n"
                "    return len(job.name()) + 0x%1\n"
                "\n")
                .arg(line);
  }
  return text;
}

// A pass loads the file into an editor with the Python rules, then into a plain one.
void BM_LoadHighlightedAgainstPlain(benchmark::State& state) {
  const QString text = pythonFile();
  double highlightedMs = 0, plainMs = 0;
  for (auto _ : state) {
    ui::widget::CodeEditor highlighted;
    highlighted.setHighlightRules(ui::widget::SyntaxHighlighter::pythonRules());
    const double ms = msOf([&] { highlighted.setPlainText(text); });
    highlightedMs += ms;
    state.SetIterationTime(ms / 1000);
    ui::widget::CodeEditor plain;
    plainMs += msOf([&] { plain.setPlainText(text); });
  }
  const auto passes = static_cast<double>(state.iterations());
  state.counters["highlighted_ms"] = highlightedMs / passes;
  state.counters["plain_ms"] = plainMs / passes;
  state.counters["ratio"] = highlightedMs / plainMs;
}
BENCHMARK(BM_LoadHighlightedAgainstPlain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
