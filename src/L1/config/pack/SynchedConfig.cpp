/*
 * Pairs a local entry with an optional source: reads take the local copy, writes go to both, and
 * the source's changes come in by signal.
 */
#include "config/pack/SynchedConfig.h"

#include "config/Constants.h"
#include "exception/MakeShared.h"

namespace config::pack {

SynchedConfig::SynchedConfig(const type::ConfigDetail& detail)
    : IConfig(detail), _local(exception::makeShared<LocalConfig>(detail)) {}

void SynchedConfig::setSourceConfig(const std::shared_ptr<IConfig>& source) {
  _source = source;
  // The context object ends the connection together with this entry. The comparison must precede
  // the assignment, or no change would be noticed.
  connect(source.get(), &IConfig::valueChanged, this, [this](const QVariant& value) {
    _local->setValue(value);
    if (value != _value) setWasChanged();
    _value = value;
  });
  // Fetches the source's present value, which the signal would not report; source must not be
  // null.
  _local->setValue(source->value());
  restore_();
}

void SynchedConfig::store_() {
  _local->setValue(_value);
  if (_source) _source->setValue(_value);
}

void SynchedConfig::restore_() {
  _value = _local->value();
}

void SynchedConfig::reset_() {
  _local->reset();
  if (_source) _source->setValue(_value);
}

QString SynchedConfig::type_() const {
  return constants::configSynchedConfigTypeName;
}

std::shared_ptr<IConfig> SynchedConfig::makeConfig_(const type::ConfigDetail& detail) const {
  return exception::makeShared<SynchedConfig>(detail);
}

QString SynchedConfig::dataTypeName_() const {
  return _local->dataTypeName();
}

}  // namespace config::pack
