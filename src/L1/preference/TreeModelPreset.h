#pragma once

#include <QString>
#include <QStringList>

// A named arrangement of the grouping levels of one list ("job" or "worker"); the user name
// travels beside it.
struct TreeModelPreset {
  QString name;
  QString type;
  QStringList state;
};
