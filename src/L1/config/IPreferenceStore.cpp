/*
 * Holds the one process-wide factory through which callers obtain the preference store, and gives
 * the preset and level function calls defaults for stores without them: reads return empty lists,
 * writes do nothing.
 */
#include "config/IPreferenceStore.h"

namespace config {

namespace {

IPreferenceStore::Factory& installed() {
  // Built on the first call, so install works even from another file's static initialiser,
  // whatever order those run in.
  static IPreferenceStore::Factory factory;
  return factory;
}

}  // namespace

IPreferenceStore::~IPreferenceStore() = default;

QList<TreeModelPreset> IPreferenceStore::treeModelPresetsForUser(const QString&, const QString&) {
  return {};
}

void IPreferenceStore::addTreeModelPresetForUser(const QString&, const TreeModelPreset&) {}

void IPreferenceStore::removeTreeModelPreset(const QString&, const QString&, const QString&) {}

QList<TreeModelLevelFunction> IPreferenceStore::treeModelLevelFunctionsForUser(const QString&,
                                                                               const QString&) {
  return {};
}

void IPreferenceStore::replaceTreeModelLevelFunctionForUser(const QString&, const QString&,
                                                            const QList<TreeModelLevelFunction>&) {}

void IPreferenceStore::install(const Factory& factory) {
  installed() = factory;
}

std::shared_ptr<IPreferenceStore> IPreferenceStore::store() {
  const Factory& factory = installed();
  // The factory runs on each call, so whether callers share one store is up to it.
  return factory ? factory() : nullptr;
}

}  // namespace config
