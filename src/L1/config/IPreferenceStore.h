#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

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
  // The names of the window layouts the user saved, in the store's order; none while central
  // preferences are off. An empty user is a failed assertion of the store.
  virtual QStringList layoutNamesForUser(const QString& user) {
    static_cast<void>(user);
    return {};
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

  using Factory = std::function<std::shared_ptr<IPreferenceStore>()>;
  // The store is made on first use through the factory; an empty factory removes it.
  static void install(const Factory& factory);
  // Null when none is installed.
  static std::shared_ptr<IPreferenceStore> store();
};

}  // namespace config
