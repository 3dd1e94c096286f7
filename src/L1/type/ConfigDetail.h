#pragma once

#include <QString>
#include <QVariant>

namespace type {

// One entry of the configuration catalogue: where the settings view shows it, its key (the name
// it is stored and overridden under) and its default, whose type is the setting's value type.
struct ConfigDetail {
  QString area;
  QString group;
  QString key;
  QString label;
  QString description;
  QVariant defaultValue;
  int order = 0;
  bool availableInPreferences = false;
};

}  // namespace type
