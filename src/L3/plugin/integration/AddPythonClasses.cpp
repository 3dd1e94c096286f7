/*
 * Connects the KilnUI facade to the plug-in registry's main window, looked up at each call, and
 * registers the Python classes.
 */
#include "plugin/PluginManager.h"
#include "plugin/integration/KilnUI.h"
#include "plugin/integration/PythonClasses.h"
#include "util/python/EbzModule.h"

namespace plugin::integration {

void addPythonClasses() {
  KilnUI::setMainWindowSource(
      []() -> ui::IMainWindow* { return PluginManager::me()->mainWindowInterface(); });
  util::python::addEbzClasses(&bindPythonClasses);
  addSubmissionClasses();
}

}  // namespace plugin::integration
