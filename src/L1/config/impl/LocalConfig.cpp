/*
 * Keeps an entry's value in _value and in the settings that InternalConfigManager opens.
 * Construction seeds a missing key with the default, restoring falls back to the default where
 * nothing usable is stored, and an entry with an empty key leaves the settings alone.
 */
#include "config/impl/LocalConfig.h"

#include <QSettings>

#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"

namespace config::impl {

namespace {

// A null pointer variant counts as unset, like an invalid one; an empty string or 0 is a real
// value and is kept.
bool unsetValue(const QVariant& value) {
  return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

}  // namespace

LocalConfig::LocalConfig() : IConfig(prototypeDetail()) {}

LocalConfig::LocalConfig(const type::ConfigDetail& detail) : IConfig(detail) {
  _value = detail.defaultValue;
  if (detail.key.isEmpty()) return;
  // A key already present is left as it is, and _value then still holds the default until restore_
  // reads the stored one.
  if (!InternalConfigManager::settings(false)->contains(detail.key)) storeLocalConfig();
}

// Not virtual, so the constructor can call it without relying on dispatch to store_.
void LocalConfig::storeLocalConfig() {
  const type::ConfigDetail& detail = details();
  if (detail.key.isEmpty()) return;
  const std::shared_ptr<QSettings> settings = InternalConfigManager::settings(false);
  // Area and label are demanded only of entries with a key, which is why these checks follow the
  // early return.
  EBZ_ASSERT(!detail.area.isEmpty(), QStringLiteral("LocalConfig area is empty"));
  EBZ_ASSERT(
      !detail.label.isEmpty(),
      QStringLiteral("LocalConfig name is empty (area: %1 key: %2)").arg(detail.area, detail.key));
  settings->setValue(detail.key, _value);
}

void LocalConfig::store_() {
  storeLocalConfig();
}

void LocalConfig::restore_() {
  const type::ConfigDetail& detail = details();
  if (detail.key.isEmpty()) return;
  const std::shared_ptr<QSettings> settings = InternalConfigManager::settings(false);
  if (!settings->fileName().isEmpty() && settings->format() != QSettings::NativeFormat)
    _value = settings->value(detail.key);
  else
    _value = detail.defaultValue;
  // A key the settings lack reads as an invalid variant and so ends up as the default.
  if (unsetValue(_value)) _value = detail.defaultValue;
}

void LocalConfig::reset_() {
  if (!details().key.isEmpty()) setValue(details().defaultValue);
}

QString LocalConfig::type_() const {
  return constants::configLocalConfigTypeName;
}

std::shared_ptr<IConfig> LocalConfig::makeConfig_(const type::ConfigDetail& detail) const {
  return exception::makeShared<LocalConfig>(detail);
}

}  // namespace config::impl
