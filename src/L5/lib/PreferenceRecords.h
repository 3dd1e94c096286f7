#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "preference/AccessTemplate.h"
#include "preference/TreeModelLevelFunction.h"
#include "preference/TreeModelPreset.h"

// The records the central preference store keeps besides preference values, held in lists by
// value.

// A saved arrangement of the main window: Base64 texts of its geometry and state.
struct Layout {
  QString name;
  QByteArray geometry;
  QByteArray state;
};
