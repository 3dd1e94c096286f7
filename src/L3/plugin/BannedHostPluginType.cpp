/*
 * Gives its plug-ins the banned-host selection, read from the main window on each call.
 */
#include "plugin/BannedHostPluginType.h"

#include <QStringList>
#include <QVariantList>

#include "ui/IMainWindow.h"

namespace plugin {

QVariant BannedHostPluginType::getUserData_() const {
  return QVariant(window()->getSelectedBannedHosts());
}

}  // namespace plugin
