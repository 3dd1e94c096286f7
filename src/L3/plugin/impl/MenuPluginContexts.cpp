/*
 * Chooses the menu context class for a context name. Each call makes a new, unregistered object; a
 * run finds it only after it has been added through MenuPlugin::addContext.
 */
#include "plugin/impl/MenuPluginContexts.h"

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "plugin/impl/MenuPluginBannedHostsContext.h"
#include "plugin/impl/MenuPluginFrameContext.h"
#include "plugin/impl/MenuPluginHostContext.h"
#include "plugin/impl/MenuPluginInstanceContext.h"
#include "plugin/impl/MenuPluginJobContext.h"

namespace plugin::impl {

namespace constants = config::constants;

std::shared_ptr<IMenuPluginContext> makeMenuPluginContext(const QString& context) {
  if (context == constants::pluginTypeJobContextMenu)
    return exception::makeShared<MenuPluginJobContext>();
  if (context == constants::pluginTypeWorkerContextMenu)
    return exception::makeShared<MenuPluginHostContext>();
  if (context == constants::pluginTypeFrameContextMenu)
    return exception::makeShared<MenuPluginFrameContext>();
  // Both names share one class because their entries have the same "job id:instance id" form; they
  // differ in MenuPlugin::updateEnabled_, which takes running instances' status as fixed.
  if (context == constants::pluginTypeInstanceContextMenu ||
      context == QLatin1String("runningInstance"))
    return exception::makeShared<MenuPluginInstanceContext>();
  if (context == constants::pluginTypeBannedHostContextMenu)
    return exception::makeShared<MenuPluginBannedHostsContext>();
  // Callers must test for null before they register the result, as MenuPlugin::run__ asserts on a
  // null context.
  return nullptr;
}

}  // namespace plugin::impl
