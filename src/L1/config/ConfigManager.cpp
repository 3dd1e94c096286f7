/*
 * Builds and serves the process-wide registry of settings, a map of area to key to entry. The
 * constructor puts in the few entries that must exist before init(). init() then chooses a central
 * or local prototype, has it make most of the others, and starts a short timer, after which
 * synchronise() attaches central sources to the synchronised entries. Lookups through config() can
 * add a missing key on demand, and reset() empties the registry and goes through the same start
 * again on the same instance.
 */
#include "config/ConfigManager.h"

#include <QTimer>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "config/impl/CentralizedConfig.h"
#include "config/impl/FunctionConfig.h"
#include "config/impl/LocalConfig.h"
#include "config/impl/MemoryConfig.h"
#include "config/impl/SynchedConfig.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "util/SourcePath.h"
#include "util/Strings.h"
#include "util/Supervisor.h"
#include "util/Username.h"
#include "zxadmin.h"
#include "zxsettings.h"

namespace config {

namespace {

const QString configManagerSource = util::sourcePath(__FILE__);

// Editors show it masked; the central store never keeps it for all users.
void markSecret(IConfig& entry) {
  // Applied both in internalInit() and in addConfig(), because an entry that replaces another one
  // starts without the mark.
  if (entry.details().key == constants::configUITrackerScriptKey.key)
    entry.setKeyValue(QStringLiteral("secret"), true);
}

// The farm's answer for the login user, asked once per process; a failed request is no.
bool userIsAdmin() {
  // The answer outlives reset(): a rebuilt admin entry reports the same one without asking the
  // farm again.
  static const bool admin = zxisadmin(util::toZxString(util::username()));
  return admin;
}

// Read from the farm, never stored: no setting or variable can switch it on. Set quietly, so a
// listener that reads it does not run again.
std::shared_ptr<IConfig> makeAdminEntry() {
  auto entry = exception::makeShared<impl::FunctionConfig>(
      constants::configKilnIsAdmin, [](IConfig*) {},
      [](IConfig* self) { self->setValue(userIsAdmin(), true); });
  entry->dissallowSetByEnvironment();
  return entry;
}

}  // namespace

ConfigManager::ConfigManager(QObject* parent) : QObject(parent) {
  _synchroniseTimer = new QTimer(this);
  // One run for each start, 100 ms after init() starts the timer, unless cancelSynchronise() stops
  // it first.
  _synchroniseTimer->setSingleShot(true);
  _synchroniseTimer->setTimerType(Qt::PreciseTimer);
  _synchroniseTimer->setInterval(100);
  connect(_synchroniseTimer, &QTimer::timeout, this, &ConfigManager::synchronise);
  internalInit();
}

std::shared_ptr<ConfigManager> ConfigManager::me() {
  static const std::shared_ptr<ConfigManager> instance(new ConfigManager);
  return instance;
}

// Runs inside the constructor, while the static instance in me() is still being initialised.
// Nothing here may call me(), directly or through addConfig(), contains() or config(), as that
// would re-enter the initialisation. Entries are therefore written straight into the map and
// checked with the member checkConfig().
void ConfigManager::internalInit() {
  _catalog[constants::configKilnArea];
  const type::ConfigDetail& override = constants::configKilnOverrideSupervisor;
  auto supervisor = exception::makeShared<impl::LocalConfig>(override);
  // value(0) gives an empty string for an empty list, so such a value leaves the current
  // supervisor in place. The entry is its own context object, so the connection lasts as long as
  // the entry does.
  connect(
      supervisor.get(), &IConfig::valueChanged, supervisor.get(),
      // A value with a list form switches at once; a choice of the preferences has none and
      // takes effect at the next start, which reads its current choice.
      [](const QVariant& value) {
        const QString host = value.toStringList().value(0);
        if (!host.isEmpty()) util::setSupervisor(host);
      },
      Qt::DirectConnection);
  supervisor->setAvailableInPreferences(override.availableInPreferences);
  _catalog[override.area][override.key] = supervisor;
  checkConfig(override, configManagerSource, __LINE__);

  // addConfigs() leaves the first three alone, and these are the ones synchronise() later looks
  // for.
  for (const type::ConfigDetail* detail :
       {&constants::configUILogfileCount, &constants::configUIMaxLogFileSize,
        &constants::configUIShowLastNLogLines, &constants::configUITrackerUrl,
        &constants::configUITrackerScriptName, &constants::configUITrackerScriptKey}) {
    auto entry = exception::makeShared<impl::SynchedConfig>(*detail);
    entry->setAvailableInPreferences(detail->availableInPreferences);
    markSecret(*entry);
    _catalog[detail->area][detail->key] = entry;
    checkConfig(*detail, configManagerSource, __LINE__);
  }
}

void ConfigManager::init() {
  // Decided at the first call and kept for later ones, including those from reset(), while support
  // for central preferences is asked anew each time. A rebuild can therefore end up with the local
  // prototype.
  static const bool keepState = !InternalConfigManager::runInNoStateMode();
  const std::shared_ptr<ConfigManager> self = me();
  // Lives until init() returns, so what the store hands out is held across the whole of
  // addConfigs().
  std::shared_ptr<void> held;
  if (keepState && InternalConfigManager::supportsCentralizedPreferences()) {
    if (const auto store = IPreferenceStore::store()) held = store->holdConnection();
    self->_prototype = exception::makeShared<impl::CentralizedConfig>();
  } else {
    self->_prototype = exception::makeShared<impl::LocalConfig>();
  }
  self->addConfigs();
  // Starting a running timer restarts it, so a nested init() still leaves a single pending run.
  self->_synchroniseTimer->start();
}

// Needs the prototype that init() sets. The entry is returned so that callers can adjust it once
// it is registered.
std::shared_ptr<IConfig> ConfigManager::add(const type::ConfigDetail& detail) {
  std::shared_ptr<IConfig> entry = _prototype->makeConfig(detail);
  addConfig(entry);
  return entry;
}

void ConfigManager::addConfigs() {
  namespace c = constants;
  // A repeated init() keeps this entry and what it holds, whereas reset() has cleared the registry
  // and gets a new one.
  if (!contains(c::configKilnSupervisorInformation)) {
    auto information =
        exception::makeShared<impl::MemoryConfig>(c::configKilnSupervisorInformation);
    information->dissallowSetByEnvironment();
    addConfig(information);
  }
  // Kept here: a store that fails on this first entry rebuilds the registry from inside the call
  // and replaces the prototype.
  const std::shared_ptr<IConfig> prototype = _prototype;
  const std::shared_ptr<IConfig> fontSize = prototype->makeConfig(c::configUIFontSize);
  // Ends this pass when the first entry is unusable. Going on would lay further entries over a
  // registry that the nested rebuild has already filled.
  if (!fontSize || !fontSize->valid()) return;
  addConfig(fontSize);

  for (const type::ConfigDetail* detail :
       {&c::configUIJobLimitLastUpdate, &c::configUIJobLimitNJobs, &c::configUIJobLimitNDays,
        &c::configUISelectedJobAutoUpdateSeconds, &c::configKilnAutoRefreshLogs,
        &c::configKilnAutoRefreshLogInterval, &c::configKilnLimitJobLogSize,
        &c::configUIExcludeJobColumns})
    add(*detail);
  add(c::configUIJobColumnFilters)->setKeyValue(QStringLiteral("columnCount"), 3);
  for (const type::ConfigDetail* detail :
       {&c::configUIOutputRegexes, &c::configUIOutputRegexesIgnore,
        &c::configUIStatusButtonsUseThemeHue, &c::configUIStatusButtonIconSize,
        &c::configUIStatusButtonShowLabels, &c::configUIStatusButtonShowIcons,
        &c::configUIJobListAsTree, &c::configUIMiniUIShortcut, &c::configUIFilterORSeparator,
        &c::configUIFilterTermSeparator, &c::configUIFilterColumnEqualTo,
        &c::configUIFilterColumnExactEqualTo, &c::configUIFilterColumnGreaterThan,
        &c::configUIFilterColumnGreaterOrEqualTo, &c::configUIFilterColumnLessThan,
        &c::configUIFilterColumnLessOrEqualTo})
    add(*detail);
  add(c::configUISubmissionRememberLastJob)->setAvailableInPreferences(true);
  for (const type::ConfigDetail& detail : c::enabledPluginsDetails) add(detail);

  const std::shared_ptr<IConfig> timeout = add(c::configKilnSupervisorTimeout);
  // Seconds become whole milliseconds: 2.5 gives 2500. Connecting does not replay the value the
  // entry already has, so the handler runs for later changes only.
  connect(
      timeout.get(), &IConfig::valueChanged, timeout.get(),
      [](const QVariant& seconds) { zxsettimeout(int(seconds.toDouble() * 1000)); },
      Qt::DirectConnection);

  add(c::configUIExternalViewers);
  add(c::configUIViewerPathRemapping);
  // Not made with add(), because addConfig() reads the value, and the environment has to be ruled
  // out before that.
  std::shared_ptr<IConfig> entry = prototype->makeConfig(c::configSecAutomaticallyAddUnknownUsers);
  entry->dissallowSetByEnvironment();
  addConfig(entry);
  add(c::configUIPanelTabPosition)->setEditable(false);
  for (const type::ConfigDetail* detail :
       {&c::configAdditionalPluginPaths, &c::configSubmissionAdditionalPluginPaths})
    add(*detail)->setKeyValue(QStringLiteral("list_type"), QStringLiteral("directory"));
  entry = prototype->makeConfig(c::configPipelineDevelopers);
  entry->dissallowSetByEnvironment();
  addConfig(entry);
  // The general back end replaces the synchronised entries of internalInit().
  add(c::configUITrackerUrl);
  add(c::configUITrackerScriptName);
  add(c::configUITrackerScriptKey);
}

void ConfigManager::kilnSpecificInit() {
  me()->addKilnConfigs();
}

void ConfigManager::addKilnConfigs() {
  // Remembered so that reset() can put the admin entry back after clearing the registry.
  _kilnConfigs = true;
  addConfig(makeAdminEntry());
}

void ConfigManager::cancelSynchronise() {
  // Stops a pending run only. Sources already attached stay, and the next init() starts the timer
  // again.
  me()->_synchroniseTimer->stop();
}

void ConfigManager::synchronise() {
  for (const type::ConfigDetail* detail :
       {&constants::configUILogfileCount, &constants::configUIMaxLogFileSize,
        &constants::configUIShowLastNLogLines}) {
    // A source that cannot reach the store switches central preferences off on the way.
    if (!InternalConfigManager::supportsCentralizedPreferences()) return;
    // Asked first because config() would add a plain local entry for a missing key that has a
    // default.
    if (!contains(*detail)) continue;
    // Null when the entry has been replaced by one of another back end, which is then left as it
    // is.
    const auto synched = std::dynamic_pointer_cast<impl::SynchedConfig>(config(*detail));
    if (!synched) continue;
    type::ConfigDetail central = *detail;
    // Works on a copy, since the detail is a shared constant. A key "count" is looked up centrally
    // as "count_SYNC", apart from the local value.
    central.key = QStringLiteral("%1_SYNC").arg(detail->key);
    const auto source = exception::makeShared<impl::CentralizedConfig>(central);
    // An entry without preference holds no value: attaching it would clear the local one.
    if (source->valid()) synched->setSourceConfig(source);
  }
}

void ConfigManager::reset() {
  const std::shared_ptr<ConfigManager> self = me();
  const bool kilnConfigs = self->_kilnConfigs;
  self->_prototype.reset();
  // References returned by config() point into this map and must not be used after this. A copied
  // shared pointer stays usable, but its entry is no longer the registered one.
  self->_catalog.clear();
  // Has to precede init(): the other way round, its synchronised tracker entries would replace
  // those made by the prototype.
  self->internalInit();
  init();
  if (kilnConfigs) self->addKilnConfigs();
}

// Replaces an entry already under the same area and key. Holders of the old pointer keep the old
// object and do not see the new one.
void ConfigManager::addConfig(const std::shared_ptr<IConfig>& entry) {
  EBZ_ASSERT(entry != nullptr, QStringLiteral("Trying to add an invalid config"));
  const type::ConfigDetail& detail = entry->details();
  EBZ_ASSERT(!detail.key.isEmpty(), QStringLiteral("Trying to add a config with an empty key"));
  EBZ_ASSERT(!detail.area.isEmpty(), QStringLiteral("Trying to add a config to an empty area"));
  EBZ_ASSERT(entry->value().isValid(),
             QStringLiteral("Trying to add a config with an invalid value (%1::%2)")
                 .arg(detail.area, detail.key));
  markSecret(*entry);
  me()->_catalog[detail.area][detail.key] = entry;
}

// Uses constFind() so that asking never creates an area. A null entry counts as present here, and
// checkConfig() is what catches it.
bool ConfigManager::contains(const type::ConfigDetail& detail) {
  const Catalog& catalog = me()->_catalog;
  const auto area = catalog.constFind(detail.area);
  return area != catalog.constEnd() && area->contains(detail.key);
}

// Returns the registry's own slot, so assigning to the result replaces the entry without the
// checks in addConfig().
std::shared_ptr<IConfig>& ConfigManager::config(const type::ConfigDetail& detail) {
  const std::shared_ptr<ConfigManager> self = me();
  // A detail without a default is a pure lookup: nothing is added, and a missing key fails in
  // checkConfig().
  if (!detail.defaultValue.isNull() && !contains(detail)) {
    // The admin key gets its own kind of entry, so that a stored local value cannot stand in for
    // the farm's answer.
    if (detail.area == constants::configKilnIsAdmin.area &&
        detail.key == constants::configKilnIsAdmin.key)
      addConfig(makeAdminEntry());
    else
      addConfig(exception::makeShared<impl::LocalConfig>(detail));  // seeds only a missing key
  }
  // Comes before the subscript below, which would otherwise create a null entry for a missing key.
  self->checkConfig(detail, configManagerSource, __LINE__);
  return self->_catalog[detail.area][detail.key];
}

ConfigManager::Catalog& ConfigManager::catalog() {
  return me()->_catalog;
}

// The caller passes its own position for the assertion message. The order of the tests matters, as
// each one dereferences what the one before it has established.
void ConfigManager::checkConfig(const type::ConfigDetail& detail, const QString& file, int line) {
  const auto area = _catalog.constFind(detail.area);
  if (area == _catalog.constEnd())
    exception::ebzAssert(
        false, file, line,
        QStringLiteral("ConfigManager does not contain config area '%1'").arg(detail.area));
  const auto entry = area->constFind(detail.key);
  if (entry == area->constEnd())
    exception::ebzAssert(
        false, file, line,
        QStringLiteral("ConfigManager config area '%1' does not contain config '%2'")
            .arg(detail.area, detail.key));
  if (!*entry)
    exception::ebzAssert(
        false, file, line,
        QStringLiteral("ConfigManager config area '%1' contains config '%2' but it is invalid")
            .arg(detail.area, detail.key));
}

}  // namespace config
