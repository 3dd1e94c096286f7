/*
 * Reads and writes preferences, layouts, tree-model presets, level functions and access templates
 * in a PostgreSQL database through one process-wide instance. The constructor opens the way to the
 * database and fills the id maps; the static methods first ask on() or ready() and give back an
 * empty result while central preferences are off. Preference rows are folded into one map per
 * user, which is cached. A write marks these maps stale, and the next read drops and rebuilds
 * them. Changes to definitions go through clearCache(), which also reloads the key and type ids at
 * once. ConfigStore offers the same methods to the configuration code.
 */
#include "PreferenceManager.h"

#include "ProcessSingleton.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>

#include "config/Constants.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "database/ScopedSqlQuery.h"
#include "exception/EbzAssert.h"
#include "exception/MakeShared.h"
#include "logging/LogManager.h"
#include "util/SecretFile.h"
#include "util/SourcePath.h"
#include "util/StoredText.h"
#include "util/Strings.h"
#include "util/Username.h"

namespace c = config::constants;

// The caller's place in messages of the store's statements.
#define KILN_STORE_HERE preferenceSource, __LINE__
using database::ScopedSqlQuery;
using preference::Preference;

namespace {

const QString preferenceSource = util::sourcePath(__FILE__);
// Needed twice: to add the Qt connection in the constructor and to remove it by the same name in
// the destructor.
const QString preferenceConnectionName = QStringLiteral("PreferencesDB");
// The fragments here end in a blank because they are joined into one statement. The column user is
// quoted since it is a reserved word in PostgreSQL, and resolve() reads the columns by these
// names.
const QString preferenceValueColumns = QStringLiteral(
    "select key, type, level, value, \"user\", version, mandate, comment, pipeline "
    "from v_all_preferences ");
// The rows that apply to one user, bound as the pseudo-user of all users and the user, in the
// order of resolution.
const QString rowsOfUser = QStringLiteral("(\"user\" = ? or lower(\"user\") = lower(?)) ");
// resolve() lets later rows replace earlier ones, so this order decides which level wins. Without
// it the result would depend on the order in which the database happens to deliver the rows.
const QString resolutionOrder = QStringLiteral("order by level_order, lower(\"user\")");

// Texts bound as empty, never as NULL (Qt binds a null text as NULL).
QString notNull(const QString& text) {
  // QString() and "" are equal in a comparison, but only the first is null. Texts that already
  // hold something pass through unchanged.
  return text.isNull() ? QStringLiteral("") : text;
}

// Works on its own copy of the key. Keys pass through here both when stored and when looked up, so
// 'path' and path name the same preference; a quote inside the key goes as well, which turns
// o'neil into oneil.
QString withoutQuotes(QString key) {
  return key.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
}

// Hands the central configuration entries to the store.
class ConfigStore : public config::IPreferenceStore {
 public:
  std::shared_ptr<Preference> preferenceForUser(const QString& key, const QString& user,
                                                const QVariant& defaultValue) override {
    // The qualifier is required in these forwards: a bare preferenceForUser would name this
    // override itself and call it without end.
    return PreferenceManager::preferenceForUser(key, user, defaultValue);
  }
  void createPreference(const QString& key, const QString& description, const QString& type,
                        int availableInPreferences, int pipeline) override {
    PreferenceManager::createPreference(key, description, type, availableInPreferences, pipeline);
  }
  bool setValueForUserPreference(const std::shared_ptr<Preference>& preference) override {
    return PreferenceManager::setValueForUserPreference(preference);
  }
  void removeValueForUserPreference(const std::shared_ptr<Preference>& preference) override {
    PreferenceManager::removeValueForUserPreference(preference);
  }
  bool preferenceExistsForUser(const std::shared_ptr<Preference>& preference) override {
    return PreferenceManager::preferenceExistsForUser(preference);
  }
  // The caller keeps the returned pointer for as long as it wants the hold and drops it to end it.
  // It is null while the store is off.
  std::shared_ptr<void> holdConnection() override { return PreferenceManager::holdConnection(); }
  QStringList levels() override { return PreferenceManager::levelNames(); }
  void clearCache() override { PreferenceManager::clearCache(); }
  QStringList layoutNamesForUser(const QString& user) override {
    QStringList names;
    for (const Layout& layout : PreferenceManager::layoutsForUser(user)) names.append(layout.name);
    return names;
  }
  bool preferenceExists(const QString& key) override {
    return PreferenceManager::preferenceExists(key);
  }
  QStringList pipelineDevelopers() override { return PreferenceManager::pipelineDevelopers(); }
  bool setPipelineDevelopers(const QStringList& users) override {
    return PreferenceManager::setPipelineDevelopers(users);
  }
  PreferenceMap pipelineVariables() override { return PreferenceManager::pipelineVariables(); }
  std::shared_ptr<Preference> addPipelineVariable(const QString& key) override {
    return PreferenceManager::addPipelineVariable(key);
  }
  bool setTypeForPreference(const std::shared_ptr<Preference>& preference) override {
    return PreferenceManager::setTypeForPreference(preference);
  }
  bool renamePreference(const QString& oldKey, const QString& newKey) override {
    return PreferenceManager::renamePreference(oldKey, newKey);
  }
  bool removePreference(const QString& key) override {
    return PreferenceManager::removePreference(key);
  }
  QList<TreeModelPreset> treeModelPresetsForUser(const QString& user,
                                                 const QString& type) override {
    return PreferenceManager::treeModelPresetsForUser(user, type);
  }
  void addTreeModelPresetForUser(const QString& user, const TreeModelPreset& preset) override {
    PreferenceManager::addTreeModelPresetForUser(user, preset);
  }
  void removeTreeModelPreset(const QString& user, const QString& type,
                             const QString& name) override {
    PreferenceManager::removeTreeModelPreset(user, type, name);
  }
  QList<TreeModelLevelFunction> treeModelLevelFunctionsForUser(const QString& user,
                                                               const QString& type) override {
    return PreferenceManager::treeModelLevelFunctionsForUser(user, type);
  }
  void replaceTreeModelLevelFunctionForUser(
      const QString& user, const QString& type,
      const QList<TreeModelLevelFunction>& functions) override {
    PreferenceManager::replaceTreeModelLevelFunctionForUser(user, type, functions);
  }
  QList<StoredLayout> layoutsForUser(const QString& user) override {
    QList<StoredLayout> layouts;
    // Layout and StoredLayout are separate types, so the fields are copied by position: name,
    // geometry, state. A change to the field order of either type must be followed here and in
    // addLayoutForUser.
    for (const Layout& layout : PreferenceManager::layoutsForUser(user))
      layouts.append({layout.name, layout.geometry, layout.state});
    return layouts;
  }
  void addLayoutForUser(const QString& user, const StoredLayout& layout) override {
    PreferenceManager::addLayoutForUser(user, {layout.name, layout.geometry, layout.state});
  }
  QList<AccessTemplate> accessTemplates() override { return PreferenceManager::accessTemplates(); }
  bool addAccessTemplate(const AccessTemplate& accessTemplate) override {
    return PreferenceManager::addAccessTemplate(accessTemplate);
  }
  bool removeAccessTemplate(const QString& name) override {
    return PreferenceManager::removeAccessTemplate(name);
  }
  void removeLayout(const QString& user, const QString& name) override {
    PreferenceManager::removeLayout(user, name);
  }
};

}  // namespace

// Sets up the connection if central preferences are on, then the caches and id maps. Code called
// from here must not use me() or ready(), because the instance they would return is still being
// built; that is why buildIdMaps() asks on() instead.
PreferenceManager::PreferenceManager() : _currentUser(util::username()) {
  if (on()) {
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
      _connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), preferenceConnectionName);
      _connection.setHostName(config::InternalConfigManager::supervisorAddress());
      _connection.setPort(
          config::InternalConfigManager::config(c::configInternalPreferencesDatabasePort).toInt());
      _connection.setDatabaseName(QStringLiteral("ebz"));
      QString user =
          config::InternalConfigManager::config(c::configInternalPreferencesDatabaseUser);
      // With no database user configured, the name of the current user serves as the login.
      _connection.setUserName(user.isEmpty() ? _currentUser : user);
      const QString password = util::readOwnerOnlySecret(
          config::InternalConfigManager::config(c::configInternalPreferencesDatabasePasswordFile),
          QStringLiteral("preferences database"));
      // An empty result sets no password at all, which leaves libpq free to use its own sources,
      // such as its password file.
      if (!password.isEmpty()) _connection.setPassword(password);
      // libpq takes a timeout of zero as waiting without limit, so the value is raised to at least
      // 1. A setting of 5 stays 5, while 0, a negative number or a text that toInt() cannot read
      // ends as 1.
      _connection.setConnectOptions(
          QStringLiteral("connect_timeout=%1")
              .arg(qMax(1, config::InternalConfigManager::config(
                               c::configInternalPreferencesDatabaseConnectTimeout)
                               .toInt())));
      // The address of the member is handed over, not a copy, so the registration must be taken
      // back before the member goes away; the destructor does this.
      ScopedSqlQuery::registerDatabase(&_connection);
      _registered = true;
    } else {
      KILN_LOG(c::logLevelWarning, QStringLiteral("PSQL driver not available"));
      // From here on on() answers false, so callers that asked it before building the instance
      // have to ask again afterwards.
      config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
    }
  }
  // A pointer, since the hold is wanted only when a database was registered. It lives to the end
  // of the constructor and so spans the loading of the caches and id maps below.
  std::unique_ptr<ScopedSqlQuery> hold;
  if (_registered) hold = std::make_unique<ScopedSqlQuery>(QString(), KILN_STORE_HERE);
  _valueCaches.insert(_currentUser, buildPreferenceValuesCacheForUser(_currentUser));
  // The loader asks on() itself because it can run long after this point, when the store may have
  // been switched off. An empty map then makes levelId() answer -1.
  _levelCache = exception::makeShared<cache::LoneCache<LevelMap>>(
      [] {
        LevelMap levels;
        if (!on()) return levels;
        ScopedSqlQuery rows(QStringLiteral("select id, name from levels order by level_order"),
                            KILN_STORE_HERE);
        while (rows.next()) levels.insert(rows.value("name").toString(), rows.value("id").toInt());
        return levels;
      },
      QStringLiteral("PreferenceLevelMap"), 3600000, true);
  buildIdMaps();
}

// Undoes the constructor in reverse. Without a registered database there is no connection to take
// down, so it returns at once.
PreferenceManager::~PreferenceManager() {
  if (!_registered) return;
  _valueCaches.clear();
  // Deregistering comes before closing, so that ScopedSqlQuery no longer holds the address of a
  // closed connection.
  ScopedSqlQuery::registerDatabase(nullptr);
  _connection.close();
  // Qt requires that no QSqlDatabase object still refers to a connection when removeDatabase() is
  // called, so the member is first replaced by an empty one. Otherwise Qt warns that the
  // connection is still in use.
  _connection = QSqlDatabase();
  QSqlDatabase::removeDatabase(preferenceConnectionName);
}

// Builds the instance on first use. Methods keep the returned pointer in a local variable so that
// the instance outlives their work on its members.
std::shared_ptr<PreferenceManager> PreferenceManager::me() {
  return ProcessSingleton<PreferenceManager>::get([] { return new PreferenceManager; });
}

void PreferenceManager::release() {
  ProcessSingleton<PreferenceManager>::release();
}

// Installs a function rather than an object. ConfigStore is made at the first request and then
// reused, and since it has no state of its own, installing it does not build the PreferenceManager
// or touch the database.
void PreferenceManager::installAsConfigStore() {
  config::IPreferenceStore::install([] {
    static const std::shared_ptr<config::IPreferenceStore> store = std::make_shared<ConfigStore>();
    return store;
  });
}

// The query object carries no statement and is used for its lifetime alone. The shared pointer to
// void still destroys it as a ScopedSqlQuery, so callers need not know the type.
std::shared_ptr<void> PreferenceManager::holdConnection() {
  if (!ready()) return nullptr;
  return std::make_shared<ScopedSqlQuery>(QString(), KILN_STORE_HERE);
}

bool PreferenceManager::on() {
  return config::InternalConfigManager::supportsCentralizedPreferences();
}

// Unlike on(), this builds the instance if needed, so a true result also covers what the
// constructor found, such as a missing driver.
bool PreferenceManager::ready() {
  if (!on()) return false;
  me();  // building the store may switch central preferences off
  return on();
}

// Values of the user level belong to one person; those of other levels are filed under the
// pseudo-user of all users, whatever name was passed. For example, user "ann" with the studio
// level gives the pseudo-user, with the user level "ann", and an empty name with the user level
// gives the current user.
QString PreferenceManager::storageUser(const QString& user, const QString& level) const {
  if (level != c::preferencesUserLevelName) return c::preferencesAllUserString;
  return user.isEmpty() ? _currentUser : user;
}

// ---- values

PreferenceManager::PreferenceMap PreferenceManager::resolve(ScopedSqlQuery& rows) {
  PreferenceMap map;
  while (rows.next()) {
    const QString key = rows.value("key").toString();
    const auto held = map.constFind(key);
    // A mandated entry closes its key: later rows are passed over before their type or value is
    // even looked at.
    if (held != map.constEnd() && (*held)->mandated()) continue;
    const QString type = rows.value("type").toString();
    // Without a converter the stored text cannot become a value. Just this row is dropped, so a
    // value already found for the key at an earlier level remains in force.
    if (!util::hasStringConverter(type)) {
      KILN_LOG(c::logLevelWarning,
               QStringLiteral("Preference '%1' has the unknown type '%2': skipped").arg(key, type));
      continue;
    }
    auto preference = exception::makeShared<Preference>(
        key, type, rows.value("level").toString(),
        util::stringToVariant(type, util::unpackFromDB(rows.value("value").toString())),
        rows.value("user").toString(), rows.value("version").toInt(),
        rows.value("mandate").toInt() != 0, rows.value("pipeline").toInt());
    preference->setComment(rows.value("comment").toString());
    map.insert(key, preference);
  }
  return map;
}

std::shared_ptr<PreferenceManager::PreferenceCache>
PreferenceManager::buildPreferenceValuesCacheForUser(const QString& user) {
  // The user name is captured by value because the loader runs whenever the cache needs its value,
  // long after this call has returned.
  return exception::makeShared<PreferenceCache>(
      [user] {
        if (!on()) return PreferenceMap();
        ScopedSqlQuery rows(
            preferenceValueColumns + QStringLiteral("where ") + rowsOfUser + resolutionOrder,
            KILN_STORE_HERE, {c::preferencesAllUserString, user});
        return resolve(rows);
      },
      QStringLiteral("PreferenceMap"), 60000, true);
}

// Returns the resolved map of one user, building its cache on first request. The caches are keyed
// by the name as spelled, so "Ann" and "ann" get one each, although the SQL matches the same rows
// for both.
PreferenceManager::PreferenceMap PreferenceManager::getPreferencesForUserFromDB(
    const QString& user) {
  if (!on()) return {};
  // One flag serves the caches of all users, because a changed row of the pseudo-user can alter
  // anybody's map. The writers merely set the flag; the reload is paid for here, once, however
  // many writes came before.
  if (_valuesStale) {
    for (const std::shared_ptr<PreferenceCache>& cache : std::as_const(_valueCaches)) cache->free();
    _valueCaches.clear();
    _valuesStale = false;
  }
  auto found = _valueCaches.find(user);
  if (found == _valueCaches.end())
    found = _valueCaches.insert(user, buildPreferenceValuesCacheForUser(user));
  // Held while read: building it may switch the store off and clear the caches.
  const std::shared_ptr<PreferenceCache> cache = *found;
  return cache->value();
}

// Looks in the resolved map first. A key that is defined but has no applicable row takes the
// default, if one is given, and that default is also stored, so this read can write to the
// database. Null means the store is off, the key is unknown, or there is neither a value nor a
// default.
std::shared_ptr<Preference> PreferenceManager::preferenceForUser(const QString& key,
                                                                 const QString& user,
                                                                 const QVariant& defaultValue) {
  const QString cleaned = withoutQuotes(key);
  if (!on()) return nullptr;
  const std::shared_ptr<PreferenceManager> self = me();
  // Asked a second time because me() may just have built the instance and switched the store off.
  if (!on()) return nullptr;
  const PreferenceMap map = self->getPreferencesForUserFromDB(user);
  if (const auto found = map.constFind(cleaned); found != map.constEnd()) return *found;
  if (defaultValue.isNull() || !preferenceExists(cleaned)) return nullptr;
  // The factory level is not the user level, so storageUser() files this default under the
  // pseudo-user and it applies to everybody, even though the object carries the name of the asking
  // user.
  auto made = exception::makeShared<Preference>(cleaned, self->preferenceType(cleaned),
                                                c::preferencesFactoryLevelName, defaultValue, user,
                                                0, false, 0);
  setValueForUserPreference(made);
  return on() ? made : nullptr;
}

std::shared_ptr<Preference> PreferenceManager::preferenceForCurrentUser(
    const QString& key, const QVariant& defaultValue) {
  return preferenceForUser(key, me()->_currentUser, defaultValue);
}

// Answers from the id map without a query, so it tells whether the preference is defined, not
// whether it has a value. If me() switches the store off, the map stays empty and the answer is
// false.
bool PreferenceManager::preferenceExists(const QString& key) {
  if (!on()) return false;
  return me()->_keyIds.contains(withoutQuotes(key));
}

bool PreferenceManager::preferenceExists(const std::shared_ptr<Preference>& preference) {
  EBZ_ASSERT(preference != nullptr, QStringLiteral("Invalid preference"));
  return preferenceExists(preference->key());
}

// Looks for a stored row of precisely this owner and does no resolution: a value inherited from
// the pseudo-user does not count for a user-level question. The level serves just to choose the
// owner through storageUser(); it is not compared with the level of the row.
bool PreferenceManager::preferenceExistsForUser(const QString& key, const QString& level,
                                                const QString& user) {
  if (!on()) return false;
  const QString stored = me()->storageUser(user, level);
  ScopedSqlQuery rows(
      QStringLiteral("select 1 from v_all_preferences where lower(\"user\") = lower(?) "
                     "and key = ? limit 1"),
      KILN_STORE_HERE, {stored, withoutQuotes(key)});
  return rows.next();
}

bool PreferenceManager::preferenceExistsForUser(const std::shared_ptr<Preference>& preference) {
  return preferenceExistsForUser(preference->key(), preference->level(), preference->username());
}

// Reads the type name from the definition. A key without a definition, like a store that is off,
// is treated as text.
QString PreferenceManager::preferenceType(const QString& key) {
  if (!on()) return c::stringTypeText;
  ScopedSqlQuery rows(
      QStringLiteral("select t.name from preferences p join types t on t.id = p.type "
                     "where p.key = ?"),
      KILN_STORE_HERE, {withoutQuotes(key)});
  return rows.next() ? rows.value("name").toString() : c::stringTypeText;
}

// The map is as fresh as the last buildIdMaps(), so a key inserted into the table is found here
// only after clearCache(). An unknown key gives -1.
int PreferenceManager::preferenceIdFromKey(const QString& key) {
  return _keyIds.value(withoutQuotes(key), -1);
}

int PreferenceManager::typeIdFromName(const QString& name) {
  return _typeIds.value(name, -1);
}

// The -1 for an unknown name is what makes setValueForUserPreference() refuse to write.
int PreferenceManager::levelId(const QString& name) {
  if (!on()) return -1;
  return _levelCache->value().value(name, -1);
}

// The level map is keyed by name and so loses the order in which the rows were read. Turning it
// round, with the id as key of a QMap, sorts it again: {"studio": 20, "user": 30, "factory": 10}
// gives factory, studio, user.
QStringList PreferenceManager::levelNames() {
  const LevelMap byName = levels();
  QMap<int, QString> byId;  // ids follow the level order of the seed
  for (auto level = byName.begin(); level != byName.end(); ++level)
    byId.insert(level.value(), level.key());
  return byId.values();
}

// Drops the cached map first if clearCache() has marked it stale. The last on() covers the case
// that me() has switched the store off.
PreferenceManager::LevelMap PreferenceManager::levels() {
  if (!on()) return {};
  const std::shared_ptr<PreferenceManager> self = me();
  if (self->_levelsStale) {
    self->_levelCache->free();
    self->_levelsStale = false;
  }
  return on() ? self->_levelCache->value() : LevelMap();
}

// Stores the value in the row of its owner and creates the definition first if the key is new,
// because the row refers to it by id. Returns true only if a row was updated or inserted; an
// unknown level is logged and nothing is written.
bool PreferenceManager::setValueForUserPreference(const std::shared_ptr<Preference>& preference) {
  if (!on()) return false;
  const std::shared_ptr<PreferenceManager> self = me();
  // Spans the several statements below, including those that the called methods run.
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  self->createPreferenceIfDoesntExist(preference);
  if (!on()) return false;
  const int level = self->levelId(preference->level());
  if (level < 0) {
    KILN_LOG(c::logLevelWarning, QStringLiteral("Preference '%1' not stored: unknown level '%2'")
                                     .arg(preference->key(), preference->level()));
    return false;
  }
  // Levels other than the user level share one owner and therefore one current row. A factory
  // default saved again at the studio level is the same row with a new level, not a second row.
  const QString user = self->storageUser(preference->username(), preference->level());
  const QString text = notNull(util::packForDB(util::variantToString(preference->value())));
  const QString comment = notNull(preference->comment());
  // Fetched after the definition was created, since only then does the id map contain a new key.
  const int id = self->preferenceIdFromKey(preference->key());
  const int mandate = preference->mandated() ? 1 : 0;
  // Only the current (version 0) row is rewritten; without one, a row is made.
  ScopedSqlQuery update(
      QStringLiteral("update preference_values set value = ?, level = ?, mandate = ?, "
                     "comment = ? where preference = ? and lower(\"user\") = lower(?) "
                     "and version = 0"),
      KILN_STORE_HERE, {text, level, mandate, comment, id, user});
  bool stored = update.ok() && update.numRowsAffected() > 0;
  // An update that ran but hit no row means that there is no current row yet: the first save of a
  // value updates 0 rows and inserts, the second updates 1. A failed update does not lead to an
  // insert.
  if (update.ok() && !stored) {
    ScopedSqlQuery insert(
        QStringLiteral("insert into preference_values (preference, level, \"user\", "
                       "version, value, mandate, comment) values (?, ?, ?, 0, ?, ?, ?)"),
        KILN_STORE_HERE, {id, level, user, text, mandate, comment});
    stored = insert.ok();
  }
  // Set even after a failed write, which costs no more than one extra reload.
  self->_valuesStale = true;
  return stored;
}

// Deletes the owner's rows of this key in each version, whereas saving rewrites version 0 alone.
// Rows of other owners stay, so the next read may yield the value of the pseudo-user instead.
void PreferenceManager::removeValueForUserPreference(
    const std::shared_ptr<Preference>& preference) {
  if (!on()) return;
  const std::shared_ptr<PreferenceManager> self = me();
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  self->createPreferenceIfDoesntExist(preference);
  if (preferenceExistsForUser(preference)) {
    ScopedSqlQuery remove(QStringLiteral("delete from preference_values where preference = ? and "
                                         "lower(\"user\") = lower(?)"),
                          KILN_STORE_HERE,
                          {self->preferenceIdFromKey(preference->key()),
                           self->storageUser(preference->username(), preference->level())});
  }
  self->_valuesStale = true;
}

// ---- definitions

void PreferenceManager::createPreference(const QString& key, const QString& description,
                                         const QString& type, int availableInPreferences,
                                         int pipeline) {
  if (!ready()) return;
  EBZ_ASSERT(!key.isEmpty(), QStringLiteral("Preference key is empty"));
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  // The type is given by name and turned into its id by the inner select; a name that is not in
  // the types table yields NULL there.
  ScopedSqlQuery insert(
      QStringLiteral("insert into preferences (key, description, type, "
                     "\"availableInPreferences\", pipeline) values "
                     "(?, ?, (select id from types where name = ?), ?, ?)"),
      KILN_STORE_HERE,
      {withoutQuotes(key), notNull(description), type, availableInPreferences, pipeline});
  // Reloads the id maps at once, so that a caller such as setValueForUserPreference() can look up
  // the new key's id right after this call.
  if (insert.ok()) clearCache();
}

void PreferenceManager::createPreference(const std::shared_ptr<Preference>& preference) {
  createPreference(preference->key(), preference->description(), preference->type(), 1,
                   preference->pipeline());
}

void PreferenceManager::createPreferenceIfDoesntExist(
    const std::shared_ptr<Preference>& preference) {
  if (!preferenceExists(preference)) createPreference(preference);
}

// preferenceExists() also covers a store that is off, so the ids are looked up only for a key that
// is in the map.
bool PreferenceManager::setTypeForPreference(const std::shared_ptr<Preference>& preference) {
  if (!preferenceExists(preference->key())) return false;
  const std::shared_ptr<PreferenceManager> self = me();
  ScopedSqlQuery update(
      QStringLiteral("update preferences set type = ? where id = ?"), KILN_STORE_HERE,
      {self->typeIdFromName(preference->type()), self->preferenceIdFromKey(preference->key())});
  return update.ok();
}

// Takes the stored values away before the definition. In the other order, values would for a time
// refer to a definition that is gone. If the values cannot be deleted, the definition is kept.
bool PreferenceManager::removePreference(const QString& key) {
  if (!ready()) return false;
  const QString cleaned = withoutQuotes(key);
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  {
    ScopedSqlQuery values(QStringLiteral("delete from preference_values where preference = ?"),
                          KILN_STORE_HERE, {me()->preferenceIdFromKey(cleaned)});
    if (!values.ok()) return false;
  }
  ScopedSqlQuery definition(QStringLiteral("delete from preferences where key = ?"),
                            KILN_STORE_HERE, {cleaned});
  if (definition.ok()) clearCache();
  return definition.ok();
}

// The condition on pipeline confines renaming to pipeline variables. Values refer to the
// definition by id, so they follow the new key without being touched. True means that the
// statement ran, not that a row matched.
bool PreferenceManager::renamePreference(const QString& oldKey, const QString& newKey) {
  if (!ready()) return false;
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  ScopedSqlQuery update(
      QStringLiteral("update preferences set key = ? where key = ? and pipeline != 0"),
      KILN_STORE_HERE, {withoutQuotes(newKey), withoutQuotes(oldKey)});
  if (update.ok()) clearCache();
  return update.ok();
}

// Reads into local maps and then replaces the members whole, so keys that were deleted or renamed
// in the database vanish from them. Each select has its own block, which ends the query before the
// next one starts.
void PreferenceManager::buildIdMaps() {
  if (!on()) return;
  QMap<QString, int> keys;
  QMap<QString, int> types;
  {
    ScopedSqlQuery rows(QStringLiteral("select id, key from preferences"), KILN_STORE_HERE);
    while (rows.next()) keys.insert(rows.value("key").toString(), rows.value("id").toInt());
  }
  {
    ScopedSqlQuery rows(QStringLiteral("select id, name from types"), KILN_STORE_HERE);
    while (rows.next()) types.insert(rows.value("name").toString(), rows.value("id").toInt());
  }
  _keyIds = keys;
  _typeIds = types;
}

// Values and levels are just marked and reload at their next read. The id maps have no such check
// when they are read, so they are rebuilt here immediately.
void PreferenceManager::clearCache() {
  const std::shared_ptr<PreferenceManager> self = me();
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  self->_valuesStale = true;
  self->_levelsStale = true;
  self->buildIdMaps();
}

// ---- layouts

QList<Layout> PreferenceManager::layoutsForUser(const QString& user) {
  // Checked before the assertions, so with the store off even an empty user name simply gives an
  // empty list.
  if (!ready()) return {};
  EBZ_ASSERT(!user.isEmpty(), QStringLiteral("Username is empty, cannot retrieve layouts"));
  QList<Layout> layouts;
  ScopedSqlQuery rows(
      QStringLiteral("select name, geometry, state from layouts where lower(username) = "
                     "lower(?)"),
      KILN_STORE_HERE, {user});
  while (rows.next())
    layouts.append({rows.value("name").toString(), rows.value("geometry").toString().toUtf8(),
                    rows.value("state").toString().toUtf8()});
  return layouts;
}

// Saves under the pair of user and name, overwriting an existing layout. The user is compared
// without regard to case, the name exactly: "Ann" overwrites a layout saved by "ann", but "Main"
// and "main" are two layouts.
void PreferenceManager::addLayoutForUser(const QString& user, const Layout& layout) {
  if (!ready()) return;
  EBZ_ASSERT(!user.isEmpty(), QStringLiteral("Username is empty, cannot add layout"));
  EBZ_ASSERT(!layout.name.isEmpty(), QStringLiteral("Layout name is empty, cannot add layout"));
  EBZ_ASSERT(!layout.geometry.isEmpty(), QStringLiteral("Geometry is empty, cannot add layout"));
  EBZ_ASSERT(!layout.state.isEmpty(), QStringLiteral("State is empty, cannot add layout"));
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  const QString geometry = notNull(QString::fromUtf8(layout.geometry));
  const QString state = notNull(QString::fromUtf8(layout.state));
  ScopedSqlQuery update(
      QStringLiteral("update layouts set geometry = ?, state = ? where lower(username) = "
                     "lower(?) and name = ?"),
      KILN_STORE_HERE, {geometry, state, user, layout.name});
  // Zero affected rows means that no such layout exists yet. A failed update also lacks a row to
  // show, hence the test of ok() first.
  if (update.ok() && update.numRowsAffected() == 0) {
    ScopedSqlQuery insert(
        QStringLiteral("insert into layouts (name, username, geometry, state) values "
                       "(?, ?, ?, ?)"),
        KILN_STORE_HERE, {layout.name, user, geometry, state});
  }
}

void PreferenceManager::removeLayout(const QString& user, const QString& name) {
  if (!ready()) return;
  ScopedSqlQuery remove(
      QStringLiteral("delete from layouts where name = ? and lower(username) = lower(?)"),
      KILN_STORE_HERE, {name, user});
}

// ---- tree-model presets

QList<TreeModelPreset> PreferenceManager::treeModelPresetsForUser(const QString& user,
                                                                  const QString& type) {
  if (!ready()) return {};
  EBZ_ASSERT(!user.isEmpty(),
             QStringLiteral("Username is empty, cannot retrieve tree_model_presets"));
  QList<TreeModelPreset> presets;
  ScopedSqlQuery rows(QStringLiteral("select name, type, state from tree_model_presets where "
                                     "lower(username) = lower(?) and type = ?"),
                      KILN_STORE_HERE, {user, type});
  // The state is kept as the text form of a string list. This conversion is the counterpart of
  // variantToString() in addTreeModelPresetForUser(), and the two must stay in step.
  while (rows.next())
    presets.append({rows.value("name").toString(), rows.value("type").toString(),
                    util::stringToVariant(c::stringTypeQStringList, rows.value("state").toString())
                        .toStringList()});
  return presets;
}

// Adds a row without looking for one of the same name; a caller that wants to replace a preset
// removes the old one first. The user is stored in lower case, which removeTreeModelPreset()
// relies on.
void PreferenceManager::addTreeModelPresetForUser(const QString& user,
                                                  const TreeModelPreset& preset) {
  if (!ready()) return;
  EBZ_ASSERT(!user.isEmpty(), QStringLiteral("Username is empty, cannot add treeModelPreset"));
  EBZ_ASSERT(!preset.name.isEmpty(),
             QStringLiteral("TreeModelPreset name is empty, cannot add treeModelPreset"));
  EBZ_ASSERT(!preset.type.isEmpty(),
             QStringLiteral("TreeModelPreset type is empty, cannot add treeModelPreset"));
  EBZ_ASSERT(!preset.state.isEmpty(),
             QStringLiteral("TreeModelPreset state is empty, cannot add treeModelPreset"));
  ScopedSqlQuery insert(
      QStringLiteral("insert into tree_model_presets (name, username, type, state) values "
                     "(?, ?, ?, ?)"),
      KILN_STORE_HERE,
      {preset.name, user.toLower(), preset.type, util::variantToString(preset.state)});
}

void PreferenceManager::removeTreeModelPreset(const QString& user, const QString& type,
                                              const QString& name) {
  if (!ready()) return;
  // Compares the stored name directly with the lower-case user, which matches because presets are
  // written in lower case.
  ScopedSqlQuery remove(
      QStringLiteral("delete from tree_model_presets where name = ? and type = ? and "
                     "username = ?"),
      KILN_STORE_HERE, {name, type, user.toLower()});
}

// ---- tree-model level functions

QList<TreeModelLevelFunction> PreferenceManager::treeModelLevelFunctionsForUser(
    const QString& user, const QString& type) {
  if (!ready()) return {};
  EBZ_ASSERT(!user.isEmpty(),
             QStringLiteral("Username is empty, cannot retrieve tree_model_level_functions"));
  QList<TreeModelLevelFunction> functions;
  ScopedSqlQuery rows(
      QStringLiteral("select name, type, username, python from tree_model_level_functions "
                     "where lower(username) = lower(?) and type = ?"),
      KILN_STORE_HERE, {user, type});
  // The source text is stored as Base64 of its UTF-8 bytes, so x=1 is eD0x in the table. Latin-1
  // is enough for the encoded text, as Base64 consists of ASCII characters.
  while (rows.next())
    functions.append(
        {rows.value("name").toString(), rows.value("type").toString(),
         rows.value("username").toString(),
         QString::fromUtf8(QByteArray::fromBase64(rows.value("python").toString().toLatin1()))});
  return functions;
}

void PreferenceManager::addTreeModelLevelFunctionForUser(const QString& user,
                                                         const TreeModelLevelFunction& function) {
  if (!ready()) return;
  EBZ_ASSERT(!user.isEmpty(),
             QStringLiteral("Username is empty, cannot add treeModelLevelFunction"));
  EBZ_ASSERT(!function.name.isEmpty(),
             QStringLiteral("TreeModelLevelFunction name is empty, cannot add "
                            "treeModelLevelFunction"));
  EBZ_ASSERT(!function.username.isEmpty(),
             QStringLiteral("Username is empty, cannot add treeModelLevelFunction"));
  EBZ_ASSERT(!function.python.isEmpty(),
             QStringLiteral("Python is empty, cannot add treeModelLevelFunction"));
  // The owner of the row is the user argument in lower case; function.username is required above
  // but not stored.
  ScopedSqlQuery insert(
      QStringLiteral("insert into tree_model_level_functions (name, type, username, python) "
                     "values (?, ?, ?, ?)"),
      KILN_STORE_HERE,
      {function.name, function.type, user.toLower(),
       QString::fromLatin1(function.python.toUtf8().toBase64())});
}

// Deletes the user's functions of this type and inserts the given ones, so an empty list leaves
// none. Each function is inserted under its own type field, so the list should carry the type
// passed here; others would land outside the deleted set.
void PreferenceManager::replaceTreeModelLevelFunctionForUser(
    const QString& user, const QString& type, const QList<TreeModelLevelFunction>& functions) {
  if (!ready()) return;
  EBZ_ASSERT(!user.isEmpty(),
             QStringLiteral("Username is empty, cannot add treeModelLevelFunction"));
  ScopedSqlQuery remove(
      QStringLiteral("delete from tree_model_level_functions where username = ? and "
                     "type = ?"),
      KILN_STORE_HERE, {user.toLower(), type});
  // If the old rows could not be deleted, inserting would put the new functions beside them, so
  // nothing is added.
  if (!remove.ok()) return;
  for (const TreeModelLevelFunction& function : functions)
    addTreeModelLevelFunctionForUser(user, function);
}

// ---- pipeline developers and variables

QStringList PreferenceManager::pipelineDevelopers() {
  if (!ready()) return {};
  // The empty list is a real default, not a null one. If the key is defined but has no value,
  // preferenceForUser() therefore stores an empty list as factory default.
  const std::shared_ptr<Preference> developers =
      preferenceForCurrentUser(c::configPipelineDevelopers.key, QStringList());
  return developers ? developers->value().toStringList() : QStringList();
}

bool PreferenceManager::setPipelineDevelopers(const QStringList& users) {
  if (!ready()) return false;
  const std::shared_ptr<Preference> developers =
      preferenceForCurrentUser(c::configPipelineDevelopers.key, QStringList());
  if (!developers) return false;
  // The fetched preference keeps its level and user, so the new list is written back to the place
  // from which the current value was resolved.
  developers->setValue(users);
  return setValueForUserPreference(developers);
}

PreferenceManager::PreferenceMap PreferenceManager::pipelineVariables() {
  if (!ready()) return {};
  return pipelineVariablesForUser(me()->_currentUser);
}

// As any other preference: one person's own row of a variable applies to that person alone.
PreferenceManager::PreferenceMap PreferenceManager::pipelineVariablesForUser(const QString& user) {
  if (!ready()) return {};
  // Read straight from the database, past the value caches. rowsOfUser brings its own parentheses;
  // without them the "and" would bind to its first alternative alone, and the user's ordinary
  // preferences would come in too.
  ScopedSqlQuery rows(preferenceValueColumns + QStringLiteral("where pipeline != 0 and ") +
                          rowsOfUser + resolutionOrder,
                      KILN_STORE_HERE, {c::preferencesAllUserString, user});
  return resolve(rows);
}

// Creates a text variable with an empty value at the studio level, for all users. The final 1 is
// the pipeline mark by which pipelineVariablesForUser() and renamePreference() recognise it. An
// existing key of either kind gives null and is left as it is.
std::shared_ptr<Preference> PreferenceManager::addPipelineVariable(const QString& key) {
  if (!ready() || preferenceExists(key)) return nullptr;
  auto variable = exception::makeShared<Preference>(withoutQuotes(key), c::stringTypeText,
                                                    c::preferencesStudioLevelName, QString(""),
                                                    c::preferencesAllUserString, 0, false, 1);
  createPreference(variable);
  setValueForUserPreference(variable);
  return on() ? variable : nullptr;
}

// ---- access templates

QList<AccessTemplate> PreferenceManager::accessTemplates() {
  // The three public methods fetch the instance first, so their counterparts with the underscore
  // need only on() to notice a store that was switched off while being built.
  return me()->accessTemplates_();
}

bool PreferenceManager::addAccessTemplate(const AccessTemplate& accessTemplate) {
  return me()->addAccessTemplate_(accessTemplate);
}

bool PreferenceManager::removeAccessTemplate(const QString& name) {
  return me()->removeAccessTemplate_(name);
}

QList<AccessTemplate> PreferenceManager::accessTemplates_() {
  if (!on()) return {};
  QList<AccessTemplate> templates;
  ScopedSqlQuery rows(QStringLiteral("select name, access from access_templates;"),
                      KILN_STORE_HERE);
  while (rows.next())
    templates.append({rows.value("name").toString(), rows.value("access").toInt()});
  return templates;
}

// Replaces by deleting and inserting, so saving a template under a known name changes its access
// value. Deleting a name that is not there also counts as success, which lets the first save
// through.
bool PreferenceManager::addAccessTemplate_(const AccessTemplate& accessTemplate) {
  if (!on()) return false;
  EBZ_ASSERT(!accessTemplate.name.isEmpty(),
             QStringLiteral("Template name is empty, cannot add Access Template"));
  ScopedSqlQuery hold(QString(), KILN_STORE_HERE);
  if (!removeAccessTemplate_(accessTemplate.name)) return false;
  ScopedSqlQuery insert(QStringLiteral("insert into access_templates (name, access) values (?, ?)"),
                        KILN_STORE_HERE, {accessTemplate.name, accessTemplate.access});
  return insert.ok();
}

// Names are compared exactly, including case. The result tells whether the statement ran, not
// whether a template was found.
bool PreferenceManager::removeAccessTemplate_(const QString& name) {
  if (!on()) return false;
  ScopedSqlQuery remove(QStringLiteral("delete from access_templates where name = ?"),
                        KILN_STORE_HERE, {name});
  return remove.ok();
}

#undef KILN_STORE_HERE
