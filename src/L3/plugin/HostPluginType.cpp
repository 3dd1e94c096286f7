/*
 * Gives its plug-ins the selected worker names as one string list, without textList().
 */
#include "plugin/HostPluginType.h"

#include <QStringList>
#include <QVariantList>

#include "ui/IMainWindow.h"

namespace plugin {

QVariant HostPluginType::getUserData_() const {
  return QVariant(window()->selectedWorkerNames());
}

}  // namespace plugin
