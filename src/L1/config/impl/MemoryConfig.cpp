/*
 * Holds the value and its default in the object; storing and restoring do nothing because _value
 * is the only copy.
 */
#include "config/impl/MemoryConfig.h"

#include "config/Constants.h"
#include "exception/MakeShared.h"

namespace config::impl {

MemoryConfig::MemoryConfig(const type::ConfigDetail& detail)
    : IConfig(detail), _default(detail.defaultValue) {
  _value = _default;
}

void MemoryConfig::store_() {}

void MemoryConfig::restore_() {}

void MemoryConfig::reset_() {
  // Uses the copy taken at construction, which is also the value the entry started with.
  setValue(_default);
}

QString MemoryConfig::type_() const {
  return constants::configMemoryConfigTypeName;
}

std::shared_ptr<IConfig> MemoryConfig::makeConfig_(const type::ConfigDetail& detail) const {
  return exception::makeShared<MemoryConfig>(detail);
}

}  // namespace config::impl
