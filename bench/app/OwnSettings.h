#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Widget benchmarks run on the offscreen platform unless told otherwise, with settings of the
// run's own, as the tests do: the user's settings are never read or written. Call before the
// application object; false when the folder cannot be made.
inline bool useOwnSettings(const QTemporaryDir& configHome) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!configHome.isValid()) return false;
  qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
  return true;
}
