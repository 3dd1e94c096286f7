#include <QCoreApplication>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/pack/MenuPlugin.h"
#include "plugin/pack/MenuPluginBannedHostsContext.h"
#include "plugin/pack/MenuPluginFrameContext.h"
#include "plugin/pack/MenuPluginHostContext.h"
#include "plugin/pack/MenuPluginInstanceContext.h"
#include "plugin/pack/MenuPluginJobContext.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/util/AppPythonPluginPath.h"

namespace ui {

void KilnUIMainWindow::loadMenuPlugins() {
  using namespace plugin::pack;
  const auto registry = plugin::PluginManager::me();
  QStringList roots{util::appPythonPluginPath()};
  roots += config::ConfigManager::config(config::constants::configAdditionalPluginPaths)
               ->value()
               .toStringList();
  for (const QString& root : std::as_const(roots)) {
    if (root.isEmpty()) continue;
    for (const char* folder :
         {"/menus/jobList", "/menus/workerList", "/menus/frameList", "/menus/instanceList"})
      registry->addMenuPluginsFromDirectory(root + QLatin1String(folder), QString());
    QCoreApplication::processEvents();
  }
  // The menus are filled from the registry each time one opens; runs need their contexts.
  MenuPlugin::addContext(QStringLiteral("job"), std::make_shared<MenuPluginJobContext>());
  MenuPlugin::addContext(QStringLiteral("host"), std::make_shared<MenuPluginHostContext>());
  MenuPlugin::addContext(QStringLiteral("frame"), std::make_shared<MenuPluginFrameContext>());
  MenuPlugin::addContext(QStringLiteral("instance"), std::make_shared<MenuPluginInstanceContext>());
  registry->addPluginContextAlias(QStringLiteral("menu"), QStringLiteral("instance"),
                                  QStringLiteral("runningInstance"));
  MenuPlugin::addContext(QStringLiteral("runningInstance"),
                         std::make_shared<MenuPluginInstanceContext>());
  MenuPlugin::addContext(QStringLiteral("bannedHost"),
                         std::make_shared<MenuPluginBannedHostsContext>());
}

}  // namespace ui
