// Start to form of a submission from the command line, for a job of 100k agenda items given as
// a JSON file, a pickled file and Python dictionary text: reading the dictionary, loading it into
// its form (loadFromJob), and building and showing the form's dialog, each timed on its own.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <optional>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/CommandLineJob.h"
#include "ui/SubmissionView.h"
#include "util/PythonContext.h"

namespace {

using kilnbench::msOf;
using plugin::impl::SubmissionPlugin;
namespace reader = plugin::impl;

// form() writes this source to form.py and builds the plugin from it. Its type has to stay the
// submitType in jobSource: measure() aborts when the job's type is not the plugin's name.
const char* const batchSource = R"(
t = SubmissionType('Bench Batch', type='benchBatch', prototype='cmdrange', has_range=True,
                   can_batch=True)
submission_types['Bench Batch'] = t
)";

// The job as a saved one looks: its range's frames as agenda items, each with a package.
const char* const jobSource = R"(
job = {'name': 'big', 'prototype': 'cmdrange', 'priority': 50, 'cpus': 4,
       'package': {'submitType': 'benchBatch', 'range': '1-%d' % items,
                   'cmdline': 'render --frame ZX_FRAME_NUMBER scene.ma'},
       'agenda': [{'name': str(i), 'status': 'pending', 'package': {'frame': i}}
                  for i in range(1, items + 1)]}
import json, pickle
with open(folder + '/job.json', 'w') as out:
    json.dump(job, out)
with open(folder + '/job.pkl', 'wb') as out:
    pickle.dump(job, out, protocol=pickle.HIGHEST_PROTOCOL)
job_text = repr(job)
)";

// The folder holds job.json and job.pkl and is removed with this object, so it has to live until
// the last read; text is the same job as the repr of its dictionary.
struct Inputs {
  QTemporaryDir folder;
  QString text;
};

// Made on the first call and shared by the benchmarks, so they read the same job and its making
// stays out of the timed passes.
Inputs& inputs() {
  static Inputs made = [] {
    Inputs in;
    PythonQtObjectPtr main = util::getMainKilnPythonContext();
    main.addVariable(QStringLiteral("folder"), in.folder.path());
    main.addVariable(QStringLiteral("items"), zxbench::sized(100000, 1000));
    main.evalScript(QString::fromLatin1(jobSource));
    in.text = main.getVariable(QStringLiteral("job_text")).toString();
    // The text is already in the QString; dropping the Python names keeps the large dictionary
    // from staying in the main context during the timings.
    main.evalScript(QStringLiteral("job = None\njob_text = None\nitems = None"));
    return in;
  }();
  return made;
}

std::unique_ptr<SubmissionPlugin> form(const QTemporaryDir& folder) {
  QFile file(folder.filePath(QStringLiteral("form.py")));
  if (!file.open(QIODevice::WriteOnly)) return nullptr;
  file.write(batchSource);
  // Closing flushes the buffered source to disk before the plugin gets the path.
  file.close();
  auto plugin = std::make_unique<SubmissionPlugin>(file.fileName());
  plugin->processPlugin();
  return plugin;
}

// Takes one way of reading through the three steps, on the same plugin in each pass. The checks
// and the dialog's deletion lie outside the three sums, though the library's own time for a pass
// includes them.
void measure(benchmark::State& state, const std::function<std::optional<QVariantMap>()>& read) {
  QTemporaryDir folder;
  const auto plugin = form(folder);
  double readMs = 0;
  double loadMs = 0;
  double dialogMs = 0;
  qsizetype items = 0;
  for (auto _ : state) {
    std::optional<QVariantMap> job;
    readMs += msOf([&] { job = read(); });
    if (!job || SubmissionPlugin::jobTypeFromJobMap(*job) != plugin->name()) std::abort();
    // Counted from the job that was read, so the counter would show lost items: 100000 in a full
    // run, 1000 in a smoke run.
    items = job->value(QStringLiteral("agenda")).toList().size();
    loadMs += msOf([&] {
      plugin->loadFromJob(*job, false);
      plugin->setClearCopiedParameters(false);
      plugin->setAllowPreDialog(true);
    });
    // Showing a widget leaves layout and painting to later events; handling them here counts them
    // in the dialog's time.
    dialogMs += msOf([&] {
      plugin->run(QVariant());
      QCoreApplication::processEvents();
    });
    if (!plugin->view() || !plugin->view()->isVisible()) std::abort();
    // The next pass then has to build a dialog of its own.
    delete plugin->view();
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["read_ms"] = readMs / passes;
  state.counters["load_ms"] = loadMs / passes;
  state.counters["dialog_ms"] = dialogMs / passes;
  state.counters["total_ms"] = (readMs + loadMs + dialogMs) / passes;
  state.counters["items"] = static_cast<double>(items);
}

void BM_StartToFormJson100kAgenda(benchmark::State& state) {
  const QString path = inputs().folder.filePath(QStringLiteral("job.json"));
  measure(state, [&path] { return reader::readJsonJob(path); });
}
// A fixed count keeps the library from repeating so costly a pass to reach its minimum time.
BENCHMARK(BM_StartToFormJson100kAgenda)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

void BM_StartToFormPickle100kAgenda(benchmark::State& state) {
  const QString path = inputs().folder.filePath(QStringLiteral("job.pkl"));
  measure(state, [&path] { return reader::readPickledJob(path); });
}
BENCHMARK(BM_StartToFormPickle100kAgenda)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

void BM_StartToFormDictText100kAgenda(benchmark::State& state) {
  const QString& text = inputs().text;
  measure(state, [&text] { return reader::readJobDictionaryText(text); });
}
BENCHMARK(BM_StartToFormDictText100kAgenda)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

}  // namespace

int main(int argc, char** argv) {
  // Before the interpreter starts: the forms' contexts import the farm package stand-in.
  QTemporaryDir configHome;
  if (!useOwnSettings(configHome)) return 1;
  platform::pinLocalTimeZone();
  QApplication application(argc, argv);
  // Comes after useOwnSettings, so a path written to the settings lands in the run's temporary
  // folder, not the user's.
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  // QApplication has taken Qt's options out of argv and this takes the library's, so whatever is
  // left is unknown and ends the run.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
