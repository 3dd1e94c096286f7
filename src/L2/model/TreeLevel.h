#pragma once

#include <QList>
#include <QString>
#include <map>
#include <memory>

#include "type/KilnItem.h"

namespace model {

// Items grouped by level keys: a group of an inner level holds groups, one of the last level
// holds the nodes that show the items there, in the order they came.
struct TreeLevel {
  std::map<QString, TreeLevel> groups;  // by name, in ascending text order
  QList<std::shared_ptr<type::KilnItem>> items;
};

}  // namespace model
