#include "ui/widget/util/MainWindowPalette.h"

#include <QApplication>

#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"

namespace ui::widget::util {

QPalette mainWindowPalette() {
  const QWidget* window = plugin::PluginManager::me()->mainWindow();
  return window ? window->palette() : QApplication::palette();
}

}  // namespace ui::widget::util
