// The Qt 5 spellings that plug-in files see (the package PythonQt over PyQt6), as start-up makes
// them once per interpreter: each iteration a new process, since an interpreter starts once.
// Timed: the package's import with PyQt6's own modules already loaded (the modules contexts
// imported before the spellings existed). Beside it: that PyQt6 import, and what the first
// plug-ins pay later, once per interpreter: the Qt namespace made ready, and every class of
// PythonQt.QtCore and PythonQt.QtGui made ready by star imports.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "WallTime.h"
#include "util/python/PythonQt.h"
#include "util/python/PythonQt_QtAll.h"

namespace {

using kilnbench::msOf;

const char* const measureFlag = "--measure-start-up-once";

// In the child: the four figures in milliseconds on one line.
int measureOnce() {
  PythonQt::init();
  const PythonQtObjectPtr module = PythonQt::self()->createUniqueModule();
  bool failed = false;
  const auto run = [&](const char* script) {
    return msOf([&] {
      module.evalScript(QString::fromLatin1(script));
      failed = failed || PythonQt::self()->hadError();
    });
  };
  const double binding = run("import PyQt6.QtCore, PyQt6.QtGui, PyQt6.QtWidgets");
  const double aliases = msOf([] { PythonQt_QtAll::init(); });
  const double qt = run("from PythonQt import QtCore\nQtCore.Qt");
  const double every = run("from PythonQt.QtCore import *\nfrom PythonQt.QtGui import *");
  if (failed) return 1;
  std::printf("%f %f %f %f\n", binding, aliases, qt, every);
  return 0;
}

void BM_Qt5SpellingsAtStartUp(benchmark::State& state) {
  const char* const names[] = {"binding_ms", "aliases_ms", "qt_namespace_ms", "every_class_ms"};
  double sums[4] = {};
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(measureFlag)});
    const bool done = child.waitForFinished(120000) && child.exitCode() == 0;
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput())
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!done || figures.size() != 4) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    state.SetIterationTime(figures[1].toDouble() / 1000);
    for (int i = 0; i < 4; ++i) sums[i] += figures[i].toDouble();
  }
  for (int i = 0; i < 4; ++i) state.counters[names[i]] = sums[i] / double(state.iterations());
}
BENCHMARK(BM_Qt5SpellingsAtStartUp)
    ->UseManualTime()
    ->Iterations(zxbench::sized(5, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], measureFlag) == 0) {
    QCoreApplication application(argc, argv);
    return measureOnce();
  }
  return runWidgetBenchmarks(argc, argv);
}
