// The job dictionary of a submission form built in C++ against the job script it was first
// defined by (tests/support/JobScript.h: the script's lines written and evaluated), in the same
// run: 50k commands of a multi-command job, and a range of 1-100000 as single frames and in
// batches of 10. And the load of a job of 100k work items back into a multi-command form.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

#include "BenchSize.h"
#include "JobScript.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/impl/SubmissionPlugin.h"

namespace {

// The page 'Commands' and the field 'Commands (one per line)' are looked up by these exact strings
// in the benchmarks below, and 'benchMulti' comes back as submitType in the job that is loaded, so
// a rename here has to be made there too.
const char* const multiSource = R"(
t = SubmissionType('Bench Multi', type='benchMulti', prototype='cmdmulti', has_range=False)
t.page('Commands').add('Commands', 'Commands (one per line)', type='text', required=True,
                      destination='package.commands')
submission_types['Bench Multi'] = t
)";

const char* const framesSource = R"(
t = SubmissionType('Bench Frames', type='benchFrames', prototype='cmdrange', has_range=True)
submission_types['Bench Frames'] = t
)";

const char* const batchSource = R"(
t = SubmissionType('Bench Batch', type='benchBatch', prototype='cmdrange', has_range=True,
                   can_batch=True)
submission_types['Bench Batch'] = t
)";

using kilnbench::msOf;

const int kCommands = zxbench::sized(50000, 500);
const int kFrames = zxbench::sized(100000, 1000);
// Built from kFrames during static initialisation, so it has to stay below that constant. With
// kFrames at 100000 it reads 1-100000.
const QString kRange = QStringLiteral("1-%1").arg(kFrames);

// Writes the source to form.py in the folder and has a plug-in process that file; the result is
// null if the file can't be opened for writing. Callers declare the folder before the plug-in, so
// the file exists until the plug-in is gone.
std::unique_ptr<plugin::impl::SubmissionPlugin> formOf(const QTemporaryDir& folder,
                                                       const char* source) {
  // Set before the plug-in is constructed, so that its script runs with this path configured.
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  QFile file(folder.filePath(QStringLiteral("form.py")));
  if (!file.open(QIODevice::WriteOnly)) return nullptr;
  file.write(source);
  // QFile buffers what is written; closing flushes it, so the plug-in reads the complete script.
  file.close();
  auto plugin = std::make_unique<plugin::impl::SubmissionPlugin>(file.fileName());
  plugin->processPlugin();
  return plugin;
}

// Both names must match an existing page and field exactly, because the looked-up entry is used
// without a check. Pages that the sources above don't declare, such as "Kiln Basics", are reached
// the same way.
void setValue(plugin::impl::SubmissionPlugin& plugin, const QString& page, const QString& name,
              const QString& text) {
  plugin.allPages().value(page).value(name)->setStringValue(text, true);
}

// Both ways in turn; the C++ build's time over the script's.
void measure(benchmark::State& state, plugin::impl::SubmissionPlugin& plugin) {
  double builtMs = 0;
  double scriptMs = 0;
  for (auto _ : state) {
    // The script text is generated inside the timed lambda, so its cost counts along with the
    // evaluation.
    scriptMs += msOf(
        [&plugin] { plugin.pythonContext().evalScript(kilntest::jobScript(plugin, QString())); });
    // Drops the script's dictionary between the two timings, so freeing it is charged to neither,
    // and a job found in the context afterwards is the one createJob left there.
    plugin.pythonContext().evalScript("job = None");
    builtMs += msOf([&plugin] {
      if (!plugin.createJob(QString())) std::abort();
    });
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["built_ms"] = builtMs / passes;
  state.counters["script_ms"] = scriptMs / passes;
  // Both sums cover the same passes, so their quotient equals that of the averages: 50 ms built
  // against 200 ms scripted gives 0.25, and a value below 1 means the C++ build is faster.
  state.counters["ratio"] = builtMs / scriptMs;
  // Counted once after the loop, outside both timings. The last step of a pass is createJob, so
  // this is the size of the C++ build's agenda.
  state.counters["items"] =
      plugin.pythonContext()
          .evalScript(QStringLiteral("len(job['agenda'])"), PythonQtObjectPtr::evalInput)
          .toDouble();
}

void BM_CreateJob50kCommands(benchmark::State& state) {
  QTemporaryDir folder;
  const auto plugin = formOf(folder, multiSource);
  QStringList commands;
  for (int i = 1; i <= kCommands; ++i)
    commands << QStringLiteral("render --frame %1 'scene.ma'").arg(i);
  // The separator is two characters, a backslash and an n, not a line break: the field's string
  // value is handed over in that escaped form.
  setValue(*plugin, "Commands", "Commands (one per line)", commands.join(QStringLiteral("\\n")));
  measure(state, *plugin);
}
// The library's own time column spans both ways of building plus the reset between them, so
// built_ms and script_ms are the figures to compare.
BENCHMARK(BM_CreateJob50kCommands)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(3, 1));

void BM_CreateJobFrames1To100000(benchmark::State& state) {
  QTemporaryDir folder;
  const auto plugin = formOf(folder, framesSource);
  setValue(*plugin, "Kiln Basics", "Range", kRange);
  measure(state, *plugin);
}
BENCHMARK(BM_CreateJobFrames1To100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

void BM_CreateJobBatch10Of1To100000(benchmark::State& state) {
  QTemporaryDir folder;
  const auto plugin = formOf(folder, batchSource);
  setValue(*plugin, "Kiln Basics", "Range", kRange);
  // Mode and size are what set this run apart from the single-frame one: 100000 frames in batches
  // of 10 come to 10000 batches.
  setValue(*plugin, "Kiln Basics", "Range Execution Mode", "Batch");
  setValue(*plugin, "Kiln Basics", "Range Execution Size", "10");
  measure(state, *plugin);
}
BENCHMARK(BM_CreateJobBatch10Of1To100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

// A job of 100k work items loaded into a multi-command form: its command list rebuilt.
void BM_LoadFromJob100kAgenda(benchmark::State& state) {
  QTemporaryDir folder;
  const auto plugin = formOf(folder, multiSource);
  QVariantList agenda;
  agenda.reserve(kFrames);
  for (int i = 1; i <= kFrames; ++i)
    agenda.append(
        QVariantMap{{"name", QStringLiteral("task%1").arg(i)},
                    {"package", QVariantMap{{"cmdline", QStringLiteral("echo %1").arg(i)}}}});
  // The prototype and submitType repeat those of multiSource, so the job matches the form it is
  // loaded into.
  const QVariantMap job{{"name", "big"},
                        {"prototype", "cmdmulti"},
                        {"agenda", agenda},
                        {"package", QVariantMap{{"submitType", "benchMulti"}}}};
  double loadMs = 0;
  // The same plug-in takes the job in each pass, so passes after the first load into a form that
  // is already filled.
  for (auto _ : state) loadMs += msOf([&] { plugin->loadFromJob(job, false); });
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  // Read after the last load; a count of zero would show that no command text was rebuilt.
  state.counters["command_chars"] =
      plugin->allPages().value("Commands").value("Commands (one per line)")->stringValue().size();
}
BENCHMARK(BM_LoadFromJob100kAgenda)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(3, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
