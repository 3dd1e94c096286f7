/*
 * Couples a local entry of its own with an optional source. Reads take the local copy; writes go
 * to the local copy first and then to the source. Changes of the source arrive through the
 * connection made in setSourceConfig, while the default operations go to those of the two that are
 * central entries.
 */
#include "config/impl/SynchedConfig.h"

#include "config/Constants.h"
#include "config/impl/CentralizedConfig.h"
#include "exception/MakeShared.h"

namespace config::impl {

SynchedConfig::SynchedConfig(const type::ConfigDetail& detail)
    : IConfig(detail), _local(exception::makeShared<LocalConfig>(detail)) {}

// The source must not be null, as it is dereferenced here.
void SynchedConfig::setSourceConfig(const std::shared_ptr<IConfig>& source) {
  _source = source;
  // With this as context object, Qt drops the connection when the entry is destroyed, so the
  // lambda does not outlive it.
  connect(source.get(), &IConfig::valueChanged, this, [this](const QVariant& value) {
    _local->setValue(value);
    // Compared before _value is overwritten: with _value 3, an incoming 5 marks a change and an
    // incoming 3 does not.
    if (value != _value) setWasChanged();
    _value = value;
  });
  // The signal reports later changes only, so the present value is copied by hand and restore_
  // then lifts it into _value.
  _local->setValue(source->value());
  restore_();
}

namespace {

// The central entries among the source and the local copy, in that order.
QList<CentralizedConfig*> centralEntries(const std::shared_ptr<IConfig>& source,
                                         const std::shared_ptr<LocalConfig>& local) {
  QList<CentralizedConfig*> found;
  // A dynamic_cast of a null pointer gives null, so an entry without source needs no check of its
  // own.
  for (IConfig* entry : {source.get(), static_cast<IConfig*>(local.get())})
    if (auto* central = dynamic_cast<CentralizedConfig*>(entry)) found << central;
  return found;
}

}  // namespace

void SynchedConfig::saveDefault(const QString& level, bool mandated) {
  for (CentralizedConfig* central : centralEntries(_source, _local))
    central->saveDefault(level, mandated);
}

void SynchedConfig::clearDefault() {
  for (CentralizedConfig* central : centralEntries(_source, _local)) central->clearDefault();
}

bool SynchedConfig::hasDefault() {
  const QList<CentralizedConfig*> central = centralEntries(_source, _local);
  return !central.isEmpty() && central.first()->hasDefault();
}

void SynchedConfig::store_() {
  _local->setValue(_value);
  // Should the source answer with valueChanged for this same value, the handler finds it equal to
  // _value and marks no change.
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

}  // namespace config::impl
