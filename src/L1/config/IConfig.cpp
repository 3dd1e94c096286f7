/*
 * Keeps one setting's last known value in _value and leaves loading and saving to the subclass
 * hooks whose names end in an underscore. A read asks the environment first and otherwise calls
 * restore_, which has to leave its result in _value; a write fills _value, calls store_ and then
 * emits the signal. The other flags and hints stay in memory here and are not passed to the hooks.
 */
#include "config/IConfig.h"

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "platform/SystemInfo.h"
#include "util/StoredText.h"

namespace config {

IConfig::IConfig(const type::ConfigDetail& detail) : _details(detail) {}

IConfig::~IConfig() = default;

QByteArray IConfig::environmentVariable(const QString& key) {
  return QByteArrayLiteral("KILNUI_") + key.toUtf8();
}

QVariant& IConfig::value() {
  // The variable is looked up again on each read, so a value given to setValue still reaches the
  // back end but stays hidden while a non-empty override exists.
  const QString text = _setByEnvironment
                           ? qEnvironmentVariable(environmentVariable(_details.key).constData())
                           : QString();
  if (text.isEmpty()) {
    restore_();
  } else if (platform::SystemInfo::isUnix() || !text.contains(QLatin1Char(';'))) {
    _value = text;
  } else {
    // Off Unix a semicolon marks a list: "a;b" becomes the string list a, b, while on Unix the
    // same text stays one string.
    _value = text.split(QLatin1Char(';'));
  }
  return _value;
}

void IConfig::setValue(const QVariant& value, bool silent) {
  // Compares with the value last held, not with a fresh read, and has to come before the
  // assignment, after which the two would no longer differ.
  if (value != _value) _wasChanged = true;
  _value = value;
  store_();
  if (!silent) emit valueChanged(_value);
}

void IConfig::reset() {
  reset_();
}

const type::ConfigDetail& IConfig::details() const {
  return _details;
}

QString IConfig::type() const {
  return type_();
}

QString IConfig::comment() const {
  return comment_();
}

QString IConfig::dataTypeName() const {
  return dataTypeName_();
}

std::shared_ptr<IConfig> IConfig::makeConfig(const type::ConfigDetail& detail) const {
  EBZ_ASSERT(QString::fromLatin1(detail.defaultValue.typeName()) != constants::stringTypeFloat,
             QStringLiteral("Float config types are not supported, use doubles (%1::%2::%3).")
                 .arg(detail.area, detail.key, detail.label));
  std::shared_ptr<IConfig> made = makeConfig_(detail);
  // A new entry starts with this flag false, so it is copied from the detail here, once for
  // whatever back end makeConfig_ built.
  made->setAvailableInPreferences(detail.availableInPreferences);
  return made;
}

QVariant IConfig::keyValue(const QString& key) const {
  return _keyValues.value(key);
}

void IConfig::setKeyValue(const QString& key, const QVariant& value) {
  _keyValues.insert(key, value);
}

QVariant IConfig::supportingData() const {
  return _supportingData;
}

void IConfig::setSupportingData(const QVariant& data) {
  _supportingData = data;
}

bool IConfig::availableInPreferences() const {
  return _availableInPreferences;
}

void IConfig::setAvailableInPreferences(bool available) {
  _availableInPreferences = available;
}

bool IConfig::editable() const {
  return _editable;
}

void IConfig::setEditable(bool editable) {
  _editable = editable;
}

bool IConfig::readOnly() const {
  return _readOnly;
}

void IConfig::setReadOnly(bool readOnly) {
  _readOnly = readOnly;
  emit readOnlySet(readOnly);
}

bool IConfig::valid() const {
  return _valid;
}

type::ConfigDetail IConfig::prototypeDetail() {
  type::ConfigDetail detail;
  detail.area = constants::configInternalAreaName;
  detail.defaultValue = false;
  return detail;
}

void IConfig::setValid(bool valid) {
  _valid = valid;
}

void IConfig::initDisplay() {
  _wasChanged = false;
}

bool IConfig::wasChanged() const {
  return _wasChanged;
}

void IConfig::dissallowSetByEnvironment() {
  _setByEnvironment = false;
}

bool IConfig::setByEnvironment() const {
  return _setByEnvironment;
}

void IConfig::setOnConfigurationEndCallback(const Callback& callback) {
  _onConfigurationEnd = callback;
}

void IConfig::endConfiguration() {
  if (!_onConfigurationEnd) return;
  try {
    _onConfigurationEnd(this);
  } catch (...) {
    // A failing callback must not stop the others from running when the settings view closes.
  }
}

QString IConfig::comment_() const {
  return QString();
}

QString IConfig::dataTypeName_() const {
  // Looks at the value last held without reading afresh, so after an override was read it names
  // the type of that text or list.
  return util::normalizedVariantTypeName(_value);
}

}  // namespace config
