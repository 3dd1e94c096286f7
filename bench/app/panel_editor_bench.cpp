// The panel editor over a 5000-line Python file: the first colouring with the panel rules and
// the re-colouring after one keystroke; and 20 panel plug-ins read from files, as start-up
// reads them, their rule lists built on the pool.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QThreadPool>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "ui/util/HighlightRules.h"
#include "ui/widget/CodeEditor.h"
#include "util/PythonContext.h"

namespace {

const int kLines = zxbench::sized(5000, 100);
const int kPanels = zxbench::sized(20, 2);

// Lines of the kinds a panel holds: imports, Qt calls, strings with "#", numbers, comments.
QString pythonSource() {
  const QStringList kinds{
      "from PythonQt import QtGui, QtCore",
      "class UserUIPlugin(object):",
      "    def build_layout(self):",
      "        layout = QtGui.QVBoxLayout()",
      "        label = QtGui.QLabel('Frames #%d of 1.5 and \"more\"' % (x1 + 2))  # note True",
      "        for item in range(100): print(item, len(items), isinstance(item, int))",
      "        return layout if layout is not None else False",
  };
  QStringList lines;
  for (int i = 0; i < kLines; ++i) lines.append(kinds.at(i % kinds.size()));
  return lines.join(QLatin1Char('\n'));
}

using kilnbench::msOf;

// The compilation of the rules, done once per process on the pool; this must run first.
void BM_FirstRuleList(benchmark::State& state) {
  for (auto _ : state) {
    state.SetIterationTime(msOf([] { benchmark::DoNotOptimize(ui::highlightRules()); }) / 1000);
  }
}
BENCHMARK(BM_FirstRuleList)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstColouringOf5kLines(benchmark::State& state) {
  const QString source = pythonSource();
  const QList<ui::widget::HighlightRule> rules = ui::highlightRules();
  for (auto _ : state) {
    ui::widget::CodeEditor editor;
    editor.setPlainText(source);
    state.SetIterationTime(msOf([&] { editor.setHighlightRules(rules); }) / 1000);
  }
}
BENCHMARK(BM_FirstColouringOf5kLines)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KeystrokeRecolours(benchmark::State& state) {
  ui::widget::CodeEditor editor;
  editor.setPlainText(pythonSource());
  editor.setHighlightRules(ui::highlightRules());
  QTextCursor cursor(editor.document()->findBlockByNumber(kLines / 2));
  cursor.movePosition(QTextCursor::EndOfBlock);
  for (auto _ : state) {
    state.SetIterationTime(msOf([&] { cursor.insertText(QStringLiteral("x")); }) / 1000);
  }
}
BENCHMARK(BM_KeystrokeRecolours)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TwentyPanelsAtStartUp(benchmark::State& state) {
  config::ConfigManager::me()
      ->config(config::constants::configKilnPythonApiPath)
      ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  util::getMainKilnPythonContext();
  QTemporaryDir root;
  QDir().mkpath(root.filePath("panels"));
  const QString code = QString::fromLatin1(
      "from PythonQt import QtGui\n"
      "class UserUIPlugin:\n"
      "    name = 'Panel %1'\n"
      "    type = 'panel'\n"
      "    context = 'job'\n"
      "    update_on_job_change = True\n"
      "    def build_layout(self):\n"
      "        layout = QtGui.QVBoxLayout()\n"
      "        layout.addWidget(QtGui.QLabel('Panel %1'))\n"
      "        return layout\n");
  for (int i = 0; i < kPanels; ++i) {
    QFile file(root.filePath(QStringLiteral("panels/panel%1.py").arg(i)));
    file.open(QIODevice::WriteOnly);
    file.write(code.arg(i).toUtf8());
  }
  // The interpreter's one-off imports (the binding's modules) are paid before the window's
  // start-up reads the panels: not measured here.
  plugin::PluginManager().addPanelPluginsFromDirectory(root.filePath("panels"), {});
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    auto registry = std::make_shared<plugin::PluginManager>();
    state.SetIterationTime(
        msOf([&] { registry->addPanelPluginsFromDirectory(root.filePath("panels"), {}); }) / 1000);
    state.counters["panels"] = double(registry->pluginNames("panel", "job").size());
    state.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TwentyPanelsAtStartUp)
    ->UseManualTime()
    ->Iterations(zxbench::sized(5, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
