/*
 * Builds the worker list's context-menu entries and registers them in two groups, the host orders
 * only when the configuration marks the user as an administrator. That flag is read during
 * registration, so a later change does not alter the entries already added. An entry either passes
 * the menu's selection on or ignores it and asks the main window for its workers.
 */
#include "plugin/internal/WorkerListInternalPlugins.h"

#include <memory>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "plugin/internal/WorkerListActions.h"
#include "plugin/internal/WorkerLockActions.h"

namespace plugin::internal {
namespace {

using impl::MenuFunctionPlugin;

// Fixes the worker context-menu type for each entry built here, so callers give just the name and
// the callback.
std::shared_ptr<MenuFunctionPlugin> workerAction(const QString& name,
                                                 MenuFunctionPlugin::Action run) {
  return std::make_shared<MenuFunctionPlugin>(
      std::move(run), name, config::constants::pluginTypeWorkerContextMenu, QString());
}

}  // namespace

void addWorkerListInternalPlugins() {
  addWorkerListInternalPlugins(*PluginManager::me());
}

void addWorkerListInternalPlugins(PluginManager& registry) {
  if (config::ConfigManager::config(config::constants::configKilnIsAdmin)->value().toBool()) {
    // These functions take the selection themselves, so they are passed directly without a
    // wrapping lambda.
    for (const auto& plugin : {workerAction(QStringLiteral("Reboot host"), rebootHosts),
                               workerAction(QStringLiteral("Shut down host"), shutDownHosts),
                               workerAction(QStringLiteral("Ban host"), banHosts)})
      registry.addInternalPlugin(QStringLiteral("Admin"), plugin);
  }
  // selectedWorkers() is called inside the lambdas, when the entry is picked. Calling it out here
  // would freeze the selection as it was at registration.
  const QList<std::shared_ptr<MenuFunctionPlugin>> plugins{
      workerAction(QStringLiteral("Ping"),
                   [](const QVariant& selection) { pingWorkers(workerNames(selection)); }),
      workerAction(QStringLiteral("Partially lock"),
                   [](const QVariant&) { partiallyLockWorkers(selectedWorkers()); }),
      workerAction(QStringLiteral("Windows Watchdog Unlocking"),
                   [](const QVariant&) { setWindowsWatchdogUnlocking(selectedWorkers()); }),
      workerAction(QStringLiteral("Filter Jobs"), [](const QVariant&) { filterJobsOfWorkers(); }),
      workerAction(QStringLiteral("Select Instance"),
                   [](const QVariant&) { selectInstanceOfWorker(); }),
      workerAction(QStringLiteral("Filter Running Instances"),
                   [](const QVariant&) { filterRunningInstancesOfWorker(); })};
  for (const auto& plugin : plugins) registry.addInternalPlugin(QStringLiteral("Host"), plugin);
}

}  // namespace plugin::internal
