#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "type/KilnItem.h"

namespace model {

using LevelKeyFunction = std::function<QVariant(const std::shared_ptr<type::KilnItem>&)>;

// The key function that puts every item in the group 0.
const LevelKeyFunction& noOp();

// The key of one grouping level: a compiled function, or a Python snippet that reads the item's
// record as "job" or "worker" and assigns "level_name". A snippet, when there is one, wins.
class GetLevelKeyFunction {
 public:
  GetLevelKeyFunction();
  explicit GetLevelKeyFunction(const LevelKeyFunction& function);
  explicit GetLevelKeyFunction(const QString& python);

  const QString& python() const;
  QVariant run(const std::shared_ptr<type::KilnItem>& item) const;

 private:
  QVariant runPython(const std::shared_ptr<type::KilnItem>& item) const;

  LevelKeyFunction _function;
  QString _python;
};

}  // namespace model
