#pragma once

#include <QString>

// A user's grouping level of one list, computed by a Python snippet.
struct TreeModelLevelFunction {
  QString name;
  QString type;
  QString username;
  QString python;
};
