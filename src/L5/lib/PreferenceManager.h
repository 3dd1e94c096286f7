#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "PreferenceRecords.h"
#include "cache/LoneCache.h"
#include "preference/Preference.h"

namespace database {
class ScopedSqlQuery;
}

// The central preference store: preference values by user and level in the central
// preferences database, with the layouts, grouping presets and level functions, pipeline
// variables and access templates kept there. Values resolve by level order and mandate; a
// user's resolved values are cached for a minute, the levels for an hour.
//
// Works only while central preferences are on; otherwise every operation returns its empty
// result at once. A connection that does not open switches them off; a statement the server
// refuses fails its operation alone (see database::ScopedSqlQuery). One thread (the GUI thread)
// uses it.
class PreferenceManager {
 public:
  using PreferenceMap = QMap<QString, std::shared_ptr<preference::Preference>>;
  using PreferenceCache = cache::LoneCache<PreferenceMap>;
  using LevelMap = QMap<QString, int>;

  ~PreferenceManager();
  PreferenceManager(const PreferenceManager&) = delete;
  PreferenceManager& operator=(const PreferenceManager&) = delete;

  // The store, built at the first call.
  static std::shared_ptr<PreferenceManager> me();
  // Drops the process's reference (the application's end does it); the next me() builds anew.
  static void release();
  // Makes the central configuration entries use this store.
  static void installAsConfigStore();
  // Keeps the connection open while the result lives (null when the store is off).
  static std::shared_ptr<void> holdConnection();

  // The value that applies to the user; a defined key without value gets defaultValue (when not
  // null) stored as the factory default of all users. The cached record itself.
  static std::shared_ptr<preference::Preference> preferenceForUser(const QString& key,
                                                                   const QString& user,
                                                                   const QVariant& defaultValue);
  static std::shared_ptr<preference::Preference> preferenceForCurrentUser(
      const QString& key, const QVariant& defaultValue);
  PreferenceMap getPreferencesForUserFromDB(const QString& user);
  std::shared_ptr<PreferenceCache> buildPreferenceValuesCacheForUser(const QString& user);

  static bool preferenceExists(const QString& key);
  bool preferenceExists(const std::shared_ptr<preference::Preference>& preference);
  static bool preferenceExistsForUser(const QString& key, const QString& level,
                                      const QString& user);
  static bool preferenceExistsForUser(const std::shared_ptr<preference::Preference>& preference);
  QString preferenceType(const QString& key);
  int preferenceIdFromKey(const QString& key);
  int typeIdFromName(const QString& name);
  // -1 for a level the database does not have.
  int levelId(const QString& name);
  static LevelMap levels();
  // The names of levels() in level order.
  static QStringList levelNames();

  // Writes the record's value for its storage user at its level: the row of that user is
  // updated, or made when there is none. A level the database does not have writes nothing.
  // Whether it was stored (the server refuses rows the user has no right to).
  static bool setValueForUserPreference(const std::shared_ptr<preference::Preference>& preference);
  static void removeValueForUserPreference(
      const std::shared_ptr<preference::Preference>& preference);
  // Quote characters are removed from keys here as in every lookup.
  static void createPreference(const QString& key, const QString& description, const QString& type,
                               int availableInPreferences, int pipeline);
  static void createPreference(const std::shared_ptr<preference::Preference>& preference);
  void createPreferenceIfDoesntExist(const std::shared_ptr<preference::Preference>& preference);
  // These three say whether the database took the change.
  static bool setTypeForPreference(const std::shared_ptr<preference::Preference>& preference);
  static bool removePreference(const QString& key);
  // Pipeline variables only.
  static bool renamePreference(const QString& oldKey, const QString& newKey);
  void buildIdMaps();
  static void clearCache();

  // Layouts: a user's layouts are matched ignoring the case of the name; adding a name the user
  // has updates it.
  static QList<Layout> layoutsForUser(const QString& user);
  static void addLayoutForUser(const QString& user, const Layout& layout);
  static void removeLayout(const QString& user, const QString& name);

  static QList<TreeModelPreset> treeModelPresetsForUser(const QString& user, const QString& type);
  static void addTreeModelPresetForUser(const QString& user, const TreeModelPreset& preset);
  static void removeTreeModelPreset(const QString& user, const QString& type, const QString& name);

  static QList<TreeModelLevelFunction> treeModelLevelFunctionsForUser(const QString& user,
                                                                      const QString& type);
  static void addTreeModelLevelFunctionForUser(const QString& user,
                                               const TreeModelLevelFunction& function);
  // Replaces the user's level functions of one model type by the list.
  static void replaceTreeModelLevelFunctionForUser(const QString& user, const QString& type,
                                                   const QList<TreeModelLevelFunction>& functions);

  static QStringList pipelineDevelopers();
  // Whether the list was stored.
  static bool setPipelineDevelopers(const QStringList& users);
  // The variables as they apply to the current user: the values of all users and the user's
  // own rows, resolved by level order and mandate.
  static PreferenceMap pipelineVariables();
  static PreferenceMap pipelineVariablesForUser(const QString& user);
  // None when the key is already defined.
  static std::shared_ptr<preference::Preference> addPipelineVariable(const QString& key);

  static QList<AccessTemplate> accessTemplates();
  // These two say whether the database took the change.
  static bool addAccessTemplate(const AccessTemplate& accessTemplate);
  static bool removeAccessTemplate(const QString& name);
  QList<AccessTemplate> accessTemplates_();
  bool addAccessTemplate_(const AccessTemplate& accessTemplate);
  bool removeAccessTemplate_(const QString& name);

 private:
  PreferenceManager();
  static bool on();
  // on(), with the store built first.
  static bool ready();
  // "!all" unless the level is the user level; the current user for an empty name.
  QString storageUser(const QString& user, const QString& level) const;
  // Per key, the first mandated row in level order, else the last row.
  static PreferenceMap resolve(database::ScopedSqlQuery& rows);

  QMap<QString, std::shared_ptr<PreferenceCache>> _valueCaches;
  std::shared_ptr<cache::LoneCache<LevelMap>> _levelCache;
  QMap<QString, int> _keyIds;
  QMap<QString, int> _typeIds;
  QString _currentUser;
  QSqlDatabase _connection;
  bool _registered = false;
  bool _valuesStale = false;
  bool _levelsStale = false;
};
