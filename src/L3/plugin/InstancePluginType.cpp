/*
 * Gives its plug-ins the selected instance ids as separate text variants; the flag fixed at
 * construction picks the source.
 */
#include "plugin/InstancePluginType.h"

#include "ui/IMainWindow.h"

namespace plugin {

InstancePluginType::InstancePluginType(ui::IMainWindow* window, bool running)
    : IPluginType(window), running_(running) {}

QVariant InstancePluginType::getUserData_() const {
  return textList(window()->selectedInstanceIds(running_));
}

}  // namespace plugin
