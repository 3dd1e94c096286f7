// The job context menu for 10k selected jobs and 200 plug-ins in 5 groups with folder paths,
// with stub studio permission functions: the whole build, and its Python step against a bare
// Python loop making the same 10k metadata objects from a prepared list, in the same run. And
// the folder scan of 500 menu plug-in files.

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "BenchSize.h"
#include "FakeMainWindow.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/IPlugin.h"
#include "plugin/JobPermissionScript.h"
#include "plugin/PluginManager.h"
#include "type/KilnJob.h"
#include "util/PythonContext.h"

namespace {

const int kJobs = zxbench::sized(10000, 100);
const int kPlugins = zxbench::sized(200, 20);
const int kPluginFiles = zxbench::sized(500, 20);
// The plug-ins are dealt out in turn, so 200 of them put 40 in each group, the empty name
// included.
const QStringList kGroups{"", "Admin", "Lighting", "None", "Pipeline"};
const QStringList kPermissions{"kill", "retry", "remove", "modify"};

class NoOpPlugin : public plugin::IPlugin {
 public:
  // The index alone fixes every property, so each run builds the same menu. Index 15 gives "Action
  // 015", the empty group, folder "Tools" / "Set 3" and permission "modify". Only multiples of 5
  // need a permission, so those are exactly the plug-ins of the empty group.
  NoOpPlugin(int index) {
    _name = QStringLiteral("Action %1").arg(index, 3, 10, QLatin1Char('0'));
    _type = QStringLiteral("menu");
    _context = QStringLiteral("job");
    _group = kGroups.at(index % kGroups.size());
    if (index % 3 == 0) _folderStructure = {"Tools", QStringLiteral("Set %1").arg(index % 4)};
    if (index % 5 == 0) _permission = kPermissions.at(index % kPermissions.size());
    _valid = true;
    setText(_name);
  }

 protected:
  void run__(const QVariant&) override {}
  // The benchmark builds the menu but triggers no action, so no copy is needed.
  std::shared_ptr<plugin::IPlugin> clone__() const override { return nullptr; }
};

// benchJobs must exist before this script runs, because benchPrepared is built at once. Each
// prepared row holds 15 values; the constructor takes 16 besides self, and the bare loop adds the
// permission list as the last.
const char* const studioFunctions = R"(
class JobPermissionMetadata:
    def __init__(self, job_id, login, status, user, client, show, sequence, shot, department,
                 custom1, custom2, custom3, custom4, custom5, menu, permissions):
        self.job_id = job_id
        self.login = login
        self.status = status
        self.user = user
        self.client = client
        self.show = show
        self.sequence = sequence
        self.shot = shot
        self.department = department
        self.custom1 = custom1
        self.custom2 = custom2
        self.custom3 = custom3
        self.custom4 = custom4
        self.custom5 = custom5
        self.menu = menu
        self.permissions = permissions
def parseJobMenuPermissions(metadata):
    return ["kill", "retry"]
benchNeeded = ["kill", "retry", "remove", "modify"]
benchPrepared = [(i, "wrangler", "running", "ann", "client", "show", "seq", "shot", "lighting",
                  "", "", "", "", "", True) for i in range(1, benchJobs + 1)]
)";

using kilnbench::msOf;

// Each pass times three things on the same jobs: the menu build, the permission step alone and the
// bare Python loop. Only the menu build goes to the library as the pass's time; the other two
// appear as counters.
void BM_JobMenuFor10kJobs(benchmark::State& state) {
  // Set before the Python context is first asked for, so that the path is already in place by
  // then.
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  context.addVariable(QStringLiteral("benchJobs"), kJobs);
  context.evalScript(QString::fromUtf8(studioFunctions));
  kilntest::FakeMainWindow window;
  // Ids run from 1 as in benchPrepared, and the fields hold the same texts, so both Python steps
  // work on like data.
  for (int id = 1; id <= kJobs; ++id) {
    auto job = std::make_shared<type::KilnJob>();
    job->id = id;
    job->status = "running";
    job->user = "ann";
    job->client = "client";
    job->show = "show";
    job->sequence = "seq";
    job->shot = "shot";
    job->department = "lighting";
    window.jobs.append(job);
  }
  auto registry = std::make_shared<plugin::PluginManager>();
  registry->setMainWindow(&window);
  registry->init();
  for (int index = 0; index < kPlugins; ++index)
    registry->addInternalPlugin("Bench", std::make_shared<NoOpPlugin>(index));
  registry->initInternalPlugins("Bench");
  QMenu menu;
  double menuMs = 0, pythonMs = 0, bareMs = 0;
  for (auto _ : state) {
    const double ms = msOf([&] {
      // Clearing is inside the timed part: from the second pass on, the time includes removing the
      // entries of the pass before.
      menu.clear();
      registry->setupMenu("job", &menu);
    });
    menuMs += ms;
    state.SetIterationTime(ms / 1000);
    pythonMs += msOf([&] { plugin::JobPermissionScript::granted(window.jobs, kPermissions); });
    // list(benchNeeded) gives each object a list of its own. The name benchMade keeps the objects
    // until the next pass, which then also pays for freeing them.
    bareMs += msOf([&] {
      context.evalScript(
          "benchMade = [JobPermissionMetadata(*row, list(benchNeeded)) for row in benchPrepared]");
    });
  }
  const auto passes = static_cast<double>(state.iterations());
  state.counters["menu_ms"] = menuMs / passes;
  state.counters["python_ms"] = pythonMs / passes;
  state.counters["bare_loop_ms"] = bareMs / passes;
  // The totals can be divided directly, as the number of passes cancels out: 30 ms against 20 ms
  // gives 1.5.
  state.counters["ratio"] = pythonMs / bareMs;
  // Counts the top level after the last pass; a submenu counts as one entry, whatever it holds.
  state.counters["entries"] = menu.actions().size();
}
BENCHMARK(BM_JobMenuFor10kJobs)->UseManualTime()->Unit(benchmark::kMillisecond);

// 500 menu plug-in files in 10 folders, read by the folder scan while a 10 ms timer runs: the
// scan's time, and the longest wait between the timer's ticks (how long the window would not
// answer).
void BM_ScanFiveHundredMenuPluginFiles(benchmark::State& state) {
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  util::getMainKilnPythonContext();
  QTemporaryDir root;
  ::chmod(QFile::encodeName(root.path()).constData(), 0755);
  for (int index = 0; index < kPluginFiles; ++index) {
    // The remainder spreads the files evenly: file 137 goes to "Set 7", and 500 files make 50 per
    // folder. mkpath also succeeds when the folder is already there.
    const QString folder = root.filePath(QStringLiteral("jobList/Set %1").arg(index % 10));
    QDir().mkpath(folder);
    QFile file(QStringLiteral("%1/action_%2.py").arg(folder).arg(index));
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("class UserUIPlugin:\n    name = 'Action %1'\n    type = 'menu'\n"
                              "    context = 'job'\n    permission = 'kill'\n"
                              "    def run(self, jobs, user_response):\n        return {}\n")
                   .arg(index)
                   .toUtf8());
  }
  // A tick arrives only when the scan lets the event loop run, so the gaps between ticks show how
  // long it holds the thread.
  QTimer tick;
  tick.setInterval(10);
  QElapsedTimer sinceTick;
  // Kept over all passes, so the counter is the single worst wait and not a mean.
  qint64 longestGap = 0;
  QObject::connect(&tick, &QTimer::timeout,
                   [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
  double scanMs = 0;
  qsizetype registered = 0;
  for (auto _ : state) {
    // A new registry for each pass, so that no scan finds plug-ins registered by an earlier one.
    // Making and destroying it is not timed.
    plugin::PluginManager registry;
    tick.start();
    sinceTick.start();
    const double ms =
        msOf([&] { registry.addMenuPluginsFromDirectory(root.filePath("jobList"), QString()); });
    // Counts the stretch after the last tick as well. With ticks at 10 and 30 ms in a scan of 80
    // ms, the longest gap is the final 50 ms; with no tick at all, it is the whole scan.
    longestGap = std::max(longestGap, sinceTick.elapsed());
    tick.stop();
    scanMs += ms;
    state.SetIterationTime(ms / 1000);
    // Overwritten in each pass, so the counter shows how many plug-ins the last scan registered,
    // to compare with kPluginFiles.
    registered = registry.pluginNames("menu", "job").size();
  }
  state.counters["scan_ms"] = scanMs / static_cast<double>(state.iterations());
  state.counters["longest_tick_gap_ms"] = static_cast<double>(longestGap);
  state.counters["registered"] = static_cast<double>(registered);
}
BENCHMARK(BM_ScanFiveHundredMenuPluginFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
