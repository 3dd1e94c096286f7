/*
 * Passes the selected banned workers to Python as one list and reloads them after a run, whatever
 * the result holds, since a plug-in may have changed the bans.
 */
#include "plugin/impl/MenuPluginBannedHostsContext.h"

#include "model/DataModelManager.h"

namespace plugin::impl {

void MenuPluginBannedHostsContext::generatePythonForContext_(const QVariant& selection,
                                                             const QString& attributeName) const {
  bind("banned_hosts", attributeName, {QVariant(selection.toStringList())});
}

void MenuPluginBannedHostsContext::refreshContextObjects_(
    const QMap<QString, QVariant>& result) const {
  static_cast<void>(result);
  model::DataModelManager::updateBannedHosts();
}

}  // namespace plugin::impl
