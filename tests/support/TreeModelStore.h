#pragma once

// A central preference store holding grouping presets and level functions in memory, keyed by
// the lower-cased user name as the real one; every write is logged as one line.

#include <QList>
#include <QStringList>

#include "NoPreferenceStore.h"

namespace kilntest {

class TreeModelStore : public NoPreferenceStore {
 public:
  struct Row {
    QString user;
    TreeModelPreset preset;
  };
  // Shared by every store the factory makes.
  static inline QList<Row> presetRows;
  static inline QList<TreeModelLevelFunction> functionRows;
  static inline QStringList log;
  // Hands back the functions of every user, as a store whose own filter failed would.
  static inline bool everyUsersFunctions = false;

  static void clear() {
    presetRows.clear();
    functionRows.clear();
    log.clear();
    everyUsersFunctions = false;
  }

  QList<TreeModelPreset> treeModelPresetsForUser(const QString& user,
                                                 const QString& type) override {
    QList<TreeModelPreset> presets;
    for (const Row& row : presetRows) {
      if (row.user == user.toLower() && row.preset.type == type) presets.append(row.preset);
    }
    return presets;
  }
  void addTreeModelPresetForUser(const QString& user, const TreeModelPreset& preset) override {
    log << QStringLiteral("add %1 %2 %3").arg(preset.type, preset.name, preset.state.join(','));
    presetRows.append({user.toLower(), preset});
  }
  void removeTreeModelPreset(const QString& user, const QString& type,
                             const QString& name) override {
    log << QStringLiteral("remove %1 %2").arg(type, name);
    presetRows.removeIf([&](const Row& row) {
      return row.user == user.toLower() && row.preset.type == type && row.preset.name == name;
    });
  }
  QList<TreeModelLevelFunction> treeModelLevelFunctionsForUser(const QString& user,
                                                               const QString& type) override {
    QList<TreeModelLevelFunction> functions;
    for (const TreeModelLevelFunction& function : functionRows) {
      const bool users = everyUsersFunctions || function.username.toLower() == user.toLower();
      if (users && function.type == type) functions.append(function);
    }
    return functions;
  }
  void replaceTreeModelLevelFunctionForUser(
      const QString& user, const QString& type,
      const QList<TreeModelLevelFunction>& functions) override {
    QStringList names;
    for (const TreeModelLevelFunction& function : functions) names << function.name;
    log << QStringLiteral("replace %1 %2").arg(type, names.join(','));
    functionRows.removeIf([&](const TreeModelLevelFunction& function) {
      return function.username.toLower() == user.toLower() && function.type == type;
    });
    functionRows.append(functions);
  }
};

}  // namespace kilntest
