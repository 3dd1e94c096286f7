/*
 * Connects a configuration entry to the central preference store. The constructor looks the
 * preference up and copies its value and mandate into the entry; restore_() repeats this once the
 * cached value is too old, and store_() writes a changed value back as the user's own. The store
 * is fetched anew for each operation because it can disappear while entries still exist.
 */
#include "config/impl/CentralizedConfig.h"

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "preference/Preference.h"
#include "util/Clock.h"
#include "util/StoredText.h"
#include "util/Username.h"

namespace config::impl {

// Shared by all entries, so changing it affects those already created as well.
int CentralizedConfig::cacheTimeoutInMsecs_ = constants::defaultCacheTimeout;

CentralizedConfig::CentralizedConfig() : CentralizedConfig(prototypeDetail()) {}

CentralizedConfig::CentralizedConfig(const type::ConfigDetail& detail) : IConfig(detail) {
  if (detail.key.isEmpty()) return;  // the prototype looks nothing up
  _username = util::username();
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  if (!store) {
    setValid(false);
    // Can reset the whole registry while this constructor is still running, so it comes last on
    // this path and nothing is looked up afterwards.
    InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    return;
  }
  // An entry without an area is not looked up, so it ends up invalid below.
  if (!detail.area.isEmpty()) {
    _preference = store->preferenceForUser(detail.key, _username, detail.defaultValue);
    // A key the store does not know yet is registered with the type of its default value and then
    // asked for once more. If that fails too, the entry is invalid.
    if (!_preference) {
      store->createPreference(detail.key, detail.label, util::variantToType(detail.defaultValue), 1,
                              0);
      _preference = store->preferenceForUser(detail.key, _username, detail.defaultValue);
    }
  }
  if (!_preference) {
    setValid(false);
  } else {
    _value = _preference->value();
    setReadOnly(_preference->mandated());
  }
  // The value just read counts as fresh, so a restore_() right after construction does not query
  // the store a second time.
  startRefreshTimer();
}

CentralizedConfig::~CentralizedConfig() = default;

void CentralizedConfig::startRefreshTimer() {
  _readAtMs = util::Clock::steadyMs();
}

void CentralizedConfig::store_() {
  if (details().key.isEmpty() || !_preference || readOnly()) return;
  // An unchanged value is not written, so merely saving an entry does not turn an inherited
  // default into a value of the user's own.
  if (_preference->value() == _value) return;
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  // Returns before the preference is modified, so the difference remains and a later call can
  // still write it.
  if (!store) return;
  _preference->setValue(_value);
  // The preference may carry another level or a mandate, for instance after saveDefault(), so
  // level, mandate and user are all set again before writing.
  _preference->setLevel(constants::preferencesUserLevelName);
  _preference->setMandated(false);
  _preference->setUsername(_username);
  store->setValueForUserPreference(_preference);
}

void CentralizedConfig::restore_() {
  // An entry that got no preference at construction is not looked up again here.
  if (details().key.isEmpty() || !_preference) return;
  // A monotonic clock: the computer's clock set back must not hide a new mandate for longer.
  if (_readAtMs >= 0 && util::Clock::steadyMs() - _readAtMs <= cacheTimeoutInMsecs_) return;
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  // The time of reading stays as it was, so the next call tries again at once. With a timeout of
  // 5000 and a reading at 1000, a call at 6000 still uses the kept value and one at 6001 asks the
  // store.
  if (!store) return;
  std::shared_ptr<preference::Preference> found =
      store->preferenceForUser(details().key, _username, details().defaultValue);
  // A store switched off meanwhile answers nothing: keep what was read.
  if (found) {
    _preference = std::move(found);
    _value = _preference->value();
    setReadOnly(_preference->mandated());
  }
  // Also restarted when the store gave no answer, so the next attempt waits a full timeout.
  startRefreshTimer();
}

void CentralizedConfig::reset_() {
  if (!details().key.isEmpty()) setValue(details().defaultValue);
}

void CentralizedConfig::saveDefault(const QString& level, bool mandated) {
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  if (!_preference || !store) return;
  // Checked before the preference is changed, so a refused call leaves level, mandate and comment
  // as they were.
  if (keyValue(QStringLiteral("secret")).toBool()) {
    KILN_LOG(constants::logLevelWarning,
             QStringLiteral("'%1' is secret: it is not stored for all users").arg(details().key));
    return;
  }
  _preference->setMandated(mandated);
  _preference->setUsername(_username);
  _preference->setLevel(level);
  _preference->setComment(
      (mandated ? QStringLiteral("Mandated in %1") : QStringLiteral("Default set in %1"))
          .arg(level));
  // The entry's own read-only state is not changed here; it follows the mandate at the next
  // reading in restore_().
  store->setValueForUserPreference(_preference);
}

void CentralizedConfig::clearDefault() {
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  // The entry keeps its preference and current value; what applies after the removal shows once
  // restore_() reads again.
  if (_preference && store) store->removeValueForUserPreference(_preference);
}

bool CentralizedConfig::hasDefault() {
  const std::shared_ptr<IPreferenceStore> store = IPreferenceStore::store();
  return _preference && store && store->preferenceExistsForUser(_preference);
}

QString CentralizedConfig::type_() const {
  return constants::configCentralizedConfigTypeName;
}

QString CentralizedConfig::comment_() const {
  return _preference ? _preference->comment() : QString();
}

QString CentralizedConfig::dataTypeName_() const {
  return _preference ? _preference->type() : IConfig::dataTypeName_();
}

std::shared_ptr<IConfig> CentralizedConfig::makeConfig_(const type::ConfigDetail& detail) const {
  // The registry's prototype creates real entries through this, so the store lookup happens here,
  // in the new entry's constructor.
  return exception::makeShared<CentralizedConfig>(detail);
}

}  // namespace config::impl
