/*
 * Turns the window's current job selection into the list of ids a plug-in receives.
 */
#include "plugin/JobPluginType.h"

#include <QStringList>
#include <QVariantList>

#include "ui/IMainWindow.h"

namespace plugin {

QVariant JobPluginType::getUserData_() const {
  QVariantList ids;
  for (const int id : window()->selectedJobIds()) ids.append(QVariant(id));
  return ids;
}

}  // namespace plugin
