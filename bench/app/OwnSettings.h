#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include "platform/LocalTimeZone.h"

// Widget benchmarks run on the offscreen platform unless told otherwise, with settings of the
// run's own, as the tests do: the user's settings are never read or written. Call before the
// application object; false when the folder cannot be made.
inline bool useOwnSettings(const QTemporaryDir& configHome) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!configHome.isValid()) return false;
  qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
  return true;
}

// The whole main of a widget benchmark that needs nothing but the application object.
inline int runWidgetBenchmarks(int argc, char** argv) {
  // As the application starts.
  platform::pinLocalTimeZone();
  QTemporaryDir configHome;
  if (!useOwnSettings(configHome)) return 1;
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
