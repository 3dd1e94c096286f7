#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "model/LevelFunctions.h"

namespace ui::widget {

// What a list dock knows of its list beyond the rows: the columns' titles, those the search
// reads, those sorted as numbers, the one naming a row's owner (-1: none, and no button that
// limits the list to the user's own rows), the grouping levels built in for it, and whether job
// changes that were never pushed are caught up for it.
struct ListDescription {
  QList<QString> titles;
  QList<int> searched;
  QList<int> numeric;
  int owner = -1;
  std::function<model::LevelFunctionTable()> builtInLevels;
  bool catchUpJobs = false;
};

}  // namespace ui::widget
