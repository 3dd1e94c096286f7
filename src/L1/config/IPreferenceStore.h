#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "preference/AccessTemplate.h"
#include "preference/TreeModelLevelFunction.h"
#include "preference/TreeModelPreset.h"

namespace preference {
class Preference;
}

namespace config {

// What a central configuration entry needs of the central preference store, which lives in a
// higher layer and installs itself here. Without an installed store central entries find no
// preference (and so switch central preferences off, as a store that cannot connect does).
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore();

  virtual std::shared_ptr<preference::Preference> preferenceForUser(
      const QString& key, const QString& user, const QVariant& defaultValue) = 0;
  virtual void createPreference(const QString& key, const QString& description, const QString& type,
                                int availableInPreferences, int pipeline) = 0;
  // Whether the value was stored: the database refuses some levels and mandates to people who
  // do not administer it.
  virtual bool setValueForUserPreference(
      const std::shared_ptr<preference::Preference>& preference) = 0;
  virtual void removeValueForUserPreference(
      const std::shared_ptr<preference::Preference>& preference) = 0;
  virtual bool preferenceExistsForUser(
      const std::shared_ptr<preference::Preference>& preference) = 0;
  // Keeps the store's connection open while the result lives, so a run of calls (building the
  // registry) opens it once instead of once per call. Null when there is nothing to hold.
  virtual std::shared_ptr<void> holdConnection() { return nullptr; }
  // The level names in level order; none while central preferences are off.
  virtual QStringList levels() = 0;
  // Marks what the store cached stale, so that the next reads come from the database.
  virtual void clearCache() {}
  // The names of the window layouts the user saved, in the store's order; none while central
  // preferences are off. An empty user is a failed assertion of the store.
  virtual QStringList layoutNamesForUser(const QString& user) {
    static_cast<void>(user);
    return {};
  }
  // The grouping presets and Python level functions of one list kind; none while central
  // preferences are off. An empty user is a failed assertion of the store.
  virtual QList<TreeModelPreset> treeModelPresetsForUser(const QString& user, const QString& type);
  virtual void addTreeModelPresetForUser(const QString& user, const TreeModelPreset& preset);
  virtual void removeTreeModelPreset(const QString& user, const QString& type, const QString& name);
  virtual QList<TreeModelLevelFunction> treeModelLevelFunctionsForUser(const QString& user,
                                                                       const QString& type);
  // The user's functions of the kind become the given ones; those of other kinds stay.
  virtual void replaceTreeModelLevelFunctionForUser(const QString& user, const QString& type,
                                                    const QList<TreeModelLevelFunction>& functions);

  // The pipeline's developers and studio-wide variables, as the store has them; none and
  // nothing stored while central preferences are off. A write says whether it was stored: the
  // database refuses changes to people who do not administer it.
  using PreferenceMap = QMap<QString, std::shared_ptr<preference::Preference>>;
  virtual bool preferenceExists(const QString& key) {
    static_cast<void>(key);
    return false;
  }
  virtual QStringList pipelineDevelopers() { return {}; }
  virtual bool setPipelineDevelopers(const QStringList& users) {
    static_cast<void>(users);
    return false;
  }
  virtual PreferenceMap pipelineVariables() { return {}; }
  // None when the name is taken or the variable was not stored.
  virtual std::shared_ptr<preference::Preference> addPipelineVariable(const QString& key) {
    static_cast<void>(key);
    return nullptr;
  }
  virtual bool setTypeForPreference(const std::shared_ptr<preference::Preference>& preference) {
    static_cast<void>(preference);
    return false;
  }
  virtual bool renamePreference(const QString& oldKey, const QString& newKey) {
    static_cast<void>(oldKey);
    static_cast<void>(newKey);
    return false;
  }
  virtual bool removePreference(const QString& key) {
    static_cast<void>(key);
    return false;
  }
  // A saved window layout as the store keeps it: geometry and state as Base64 texts.
  struct StoredLayout {
    QString name;
    QByteArray geometry;
    QByteArray state;
  };
  // The user's saved layouts, in the store's order; none while central preferences are off.
  virtual QList<StoredLayout> layoutsForUser(const QString& user) {
    static_cast<void>(user);
    return {};
  }
  // Saving a name the user already has updates that layout. Nothing while central preferences
  // are off.
  virtual void addLayoutForUser(const QString& user, const StoredLayout& layout) {
    static_cast<void>(user);
    static_cast<void>(layout);
  }
  virtual void removeLayout(const QString& user, const QString& name) {
    static_cast<void>(user);
    static_cast<void>(name);
  }

  // The access templates in the store's order; none while central preferences are off. A
  // write says whether it was stored: the database takes them from its administrators only.
  virtual QList<AccessTemplate> accessTemplates() { return {}; }
  // Replaces a template of the same name.
  virtual bool addAccessTemplate(const AccessTemplate& accessTemplate) {
    static_cast<void>(accessTemplate);
    return false;
  }
  virtual bool removeAccessTemplate(const QString& name) {
    static_cast<void>(name);
    return false;
  }

  using Factory = std::function<std::shared_ptr<IPreferenceStore>()>;
  // The store is made on first use through the factory; an empty factory removes it.
  static void install(const Factory& factory);
  // Null when none is installed.
  static std::shared_ptr<IPreferenceStore> store();
};

}  // namespace config
