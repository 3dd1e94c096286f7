/*
 * Holds the main window for the selection providers and turns identifier lists into variant lists.
 * The pointer is checked when stored and again each time a provider asks for it.
 */
#include "plugin/IPluginType.h"

#include "exception/EbzAssert.h"

namespace plugin {

IPluginType::IPluginType(ui::IMainWindow* window) : _window(window) {
  EBZ_ASSERT(_window, QStringLiteral("The main window is invalid"));
}

IPluginType::~IPluginType() = default;

ui::IMainWindow* IPluginType::window() const {
  EBZ_ASSERT(_window, QStringLiteral("The main window is invalid"));
  return _window;
}

QVariantList IPluginType::textList(const QStringList& ids) {
  QVariantList list;
  list.reserve(ids.size());
  for (const QString& id : ids) list.append(QVariant(id));
  return list;
}

}  // namespace plugin
