/*
 * Hands storing and restoring to the two callbacks given at construction, each called with the
 * entry itself as argument. A missing callback is a failed assertion at the moment it is needed,
 * not at construction.
 */
#include "config/impl/FunctionConfig.h"

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"

namespace config::impl {

FunctionConfig::FunctionConfig(const type::ConfigDetail& detail, const Callback& storeFunction,
                               const Callback& restoreFunction)
    : IConfig(detail), _store(storeFunction), _restore(restoreFunction) {}

void FunctionConfig::store_() {
  EBZ_ASSERT(bool(_store),
             QStringLiteral("FunctionConfig %1 has no store function").arg(details().key));
  _store(this);
}

void FunctionConfig::restore_() {
  EBZ_ASSERT(bool(_restore),
             QStringLiteral("FunctionConfig %1 has no restore function").arg(details().key));
  _restore(this);
}

// There is no default to go back to here: a reset runs neither callback.
void FunctionConfig::reset_() {}

QString FunctionConfig::type_() const {
  return constants::configFunctionConfigTypeName;
}

std::shared_ptr<IConfig> FunctionConfig::makeConfig_(const type::ConfigDetail& detail) const {
  // Empty callbacks pass construction, so the first store or restore of the new entry asserts and
  // names its key.
  return exception::makeShared<FunctionConfig>(detail, Callback(), Callback());
}

}  // namespace config::impl
