#include "plugin/PluginManager.h"

#include <QPointer>

#include "ui/KilnUIMainWindow.h"

namespace plugin {

namespace {
// Guarded: widgets that outlive the window must not reach a deleted one.
QPointer<ui::KilnUIMainWindow> registeredWindow;
}  // namespace

void PluginManager::setMainWindow(ui::KilnUIMainWindow* window) {
  registeredWindow = window;
}

ui::KilnUIMainWindow* PluginManager::mainWindow() {
  return registeredWindow.data();
}

void PluginManager::addInternalPlugins() {}

void PluginManager::setupMenu(const QString& context, QMenu* menu) {
  static_cast<void>(context);
  static_cast<void>(menu);
}

}  // namespace plugin
