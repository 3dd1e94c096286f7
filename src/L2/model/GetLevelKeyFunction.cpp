#include "model/GetLevelKeyFunction.h"

namespace model {

const LevelKeyFunction& noOp() {
  static const LevelKeyFunction function = [](const std::shared_ptr<type::KilnItem>&) {
    return QVariant(0);
  };
  return function;
}

GetLevelKeyFunction::GetLevelKeyFunction() : _function(noOp()) {}

GetLevelKeyFunction::GetLevelKeyFunction(const LevelKeyFunction& function) : _function(function) {}

GetLevelKeyFunction::GetLevelKeyFunction(const QString& python)
    : _function(noOp()), _python(python) {}

const QString& GetLevelKeyFunction::python() const {
  return _python;
}

QVariant GetLevelKeyFunction::run(const std::shared_ptr<type::KilnItem>& item) const {
  return _python.isEmpty() ? _function(item) : runPython(item);
}

QVariant GetLevelKeyFunction::runPython(const std::shared_ptr<type::KilnItem>&) const {
  return {};
}

}  // namespace model
