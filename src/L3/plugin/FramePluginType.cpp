/*
 * Gives its plug-ins the window's selected frame ids, one variant each through textList().
 */
#include "plugin/FramePluginType.h"

#include <QStringList>
#include <QVariantList>

#include "ui/IMainWindow.h"

namespace plugin {

QVariant FramePluginType::getUserData_() const {
  return textList(window()->selectedFrameIds());
}

}  // namespace plugin
