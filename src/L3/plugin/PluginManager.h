#pragma once

class QMenu;
class QString;

namespace ui {
class KilnUIMainWindow;
}

namespace plugin {

// The plug-in registry; how plug-ins, widgets and dialogs reach the main window.
class PluginManager {
 public:
  static void setMainWindow(ui::KilnUIMainWindow* window);
  // The registered window; null before one registers and after it is gone.
  static ui::KilnUIMainWindow* mainWindow();
  // The built-in list actions. Stands in until the plug-in registry lands: adds nothing.
  static void addInternalPlugins();
  // Appends the menu plug-ins of the context to the menu. Stands in until the plug-in registry
  // lands: adds nothing.
  static void setupMenu(const QString& context, QMenu* menu);
};

}  // namespace plugin
