#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "model/GetLevelKeyFunction.h"

namespace model {

// Puts the group names of one parent (texts, in ascending text order) into display order.
using LevelOrderFunction = std::function<QList<QVariant>(const QList<QVariant>&)>;

// One grouping level: what group an item falls in, and in what order the groups show.
struct LevelFunctions {
  GetLevelKeyFunction key;
  LevelOrderFunction order;
};

// Named levels, in the order they are offered.
using LevelFunctionTable = QList<std::pair<QString, LevelFunctions>>;

}  // namespace model
