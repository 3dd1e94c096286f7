#pragma once

// A central preference store that keeps what editors and forms store and remove, and refuses
// saves like the database refuses studio defaults and mandates to ordinary people; and the
// texts of a context menu, for tests that open one through the editors' menu runner.

#include <QAction>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <memory>

#include "config/IPreferenceStore.h"
#include "preference/Preference.h"

namespace kilntest {

class RecordingStore : public config::IPreferenceStore {
 public:
  std::shared_ptr<preference::Preference> preferenceForUser(const QString& key, const QString&,
                                                            const QVariant&) override {
    return stored.value(key);
  }
  void createPreference(const QString&, const QString&, const QString&, int, int) override {}
  bool setValueForUserPreference(
      const std::shared_ptr<preference::Preference>& preference) override {
    saved.append(*preference);
    return !refuse;
  }
  void removeValueForUserPreference(
      const std::shared_ptr<preference::Preference>& preference) override {
    removed.append(*preference);
  }
  bool preferenceExistsForUser(const std::shared_ptr<preference::Preference>&) override {
    return exists;
  }
  QStringList levels() override { return levelNames; }

  QStringList levelNames{"Factory Defaults", "Studio Defaults", "User Defaults"};
  QMap<QString, std::shared_ptr<preference::Preference>> stored;
  QList<preference::Preference> saved;
  QList<preference::Preference> removed;
  bool refuse = false;
  bool exists = false;
};

// The texts of a menu's actions, submenus as "menu>action"; separators left out.
inline QStringList menuActionPaths(const QMenu* menu, const QString& prefix = QString()) {
  QStringList out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu())
      out << menuActionPaths(action->menu(), prefix + action->text() + ">");
    else
      out << prefix + action->text();
  }
  return out;
}

// The action at a "menu>action" path; null when there is none.
inline QAction* findMenuAction(const QMenu* menu, const QString& path) {
  const QString head = path.section('>', 0, 0);
  for (QAction* action : menu->actions()) {
    if (action->text() != head) continue;
    return action->menu() ? findMenuAction(action->menu(), path.section('>', 1)) : action;
  }
  return nullptr;
}

}  // namespace kilntest
