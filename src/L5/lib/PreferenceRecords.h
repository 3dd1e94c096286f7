#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The records the central preference store keeps besides preference values, held in lists by
// value.

// A saved arrangement of the main window: Base64 texts of its geometry and state.
struct Layout {
  QString name;
  QByteArray geometry;
  QByteArray state;
};

// A named arrangement of the grouping levels of one list ("job" or "worker").
struct TreeModelPreset {
  QString name;
  QString type;
  QStringList state;
};

// A user's grouping level of one list, computed by a Python snippet.
struct TreeModelLevelFunction {
  QString name;
  QString type;
  QString username;
  QString python;
};

// A named set of farm permission bits that the administration panel applies to users.
struct AccessTemplate {
  QString name;
  int access = 0;
};
