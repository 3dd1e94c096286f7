/*
 * Builds the menu actions of the instance, running-instance and banned-host lists and adds them to
 * a plug-in registry. The overloads without a parameter pass on the application's registry. The
 * select and filter actions ignore the selection they are called with and ask the main window for
 * its current one, looking the window up at each call and doing nothing when there is none.
 */
#include "plugin/internal/InstanceListInternalPlugins.h"

#include <memory>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "plugin/internal/WorkerListActions.h"
#include "type/KilnSubJob.h"
#include "ui/IMainWindow.h"
#include "ui/SelectedInstanceHost.h"

namespace plugin::internal {
namespace {

using impl::MenuFunctionPlugin;

std::shared_ptr<MenuFunctionPlugin> listAction(const QString& name, const QString& context,
                                               MenuFunctionPlugin::Action run) {
  return std::make_shared<MenuFunctionPlugin>(std::move(run), name, context, QString());
}

ui::IMainWindow* instanceListWindow() {
  return PluginManager::me()->mainWindowInterface();
}

// The first selected running instance that is an instance of a job in the main job list.
const type::KilnSubJob* firstRunningInstance() {
  ui::IMainWindow* window = instanceListWindow();
  if (!window) return nullptr;
  const QList<type::KilnSubJob*> running = window->selectedRunningInstanceItems();
  // With several instances selected only the first counts, so the filters name one job or one
  // worker.
  return running.isEmpty() ? nullptr : running.first();
}

}  // namespace

void addInstanceListInternalPlugins() {
  addInstanceListInternalPlugins(*PluginManager::me());
}

void addRunningInstanceListInternalPlugins() {
  addRunningInstanceListInternalPlugins(*PluginManager::me());
}

void addBannedHostListInternalPlugins() {
  addBannedHostListInternalPlugins(*PluginManager::me());
}

void addInstanceListInternalPlugins(PluginManager& registry) {
  auto selectWorker =
      listAction(QStringLiteral("Select worker"), config::constants::pluginTypeInstanceContextMenu,
                 [](const QVariant&) {
                   if (ui::IMainWindow* window = instanceListWindow())
                     window->selectWorkerFromCurrentInstance();
                 });
  // The callback can only narrow the state it is given: a false stays false. The window is tested
  // before it is dereferenced to find the selected host.
  selectWorker->setUpdateEnabled([](bool enabled) {
    ui::IMainWindow* window = instanceListWindow();
    return enabled && window && !ui::selectedInstanceHost(*window).isEmpty();
  });
  registry.addInternalPlugin(QStringLiteral("Instance"), selectWorker);
}

void addRunningInstanceListInternalPlugins(PluginManager& registry) {
  const QString context = QStringLiteral("runningInstance");
  registry.addInternalPlugin(
      QStringLiteral("Running Instance"),
      listAction(QStringLiteral("Filter job"), context, [](const QVariant&) {
        // A non-null instance means that the main window was found, so the next line uses the
        // window without a test of its own. A pid of 1234 gives the filter "id:==1234".
        if (const type::KilnSubJob* instance = firstRunningInstance())
          instanceListWindow()->setJobFilter(QStringLiteral("id:==%1").arg(instance->pid));
      }));
  registry.addInternalPlugin(
      QStringLiteral("Running Instance"),
      listAction(QStringLiteral("Filter worker"), context, [](const QVariant&) {
        if (const type::KilnSubJob* instance = firstRunningInstance())
          instanceListWindow()->setWorkerFilter(instance->host);
      }));
}

void addBannedHostListInternalPlugins(PluginManager& registry) {
  // Read once, at registration: a later change of the setting neither adds nor removes the action.
  // The entry is dereferenced untested, so the configuration must hold it before this runs.
  if (!config::ConfigManager::config(config::constants::configKilnIsAdmin)->value().toBool())
    return;
  registry.addInternalPlugin(
      QStringLiteral("BannedHost"),
      listAction(QStringLiteral("Un-Ban host"), config::constants::pluginTypeBannedHostContextMenu,
                 unbanHosts));
}

}  // namespace plugin::internal
