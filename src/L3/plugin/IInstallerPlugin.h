#pragma once

#include "util/python/PythonQtObjectPtr.h"

namespace plugin {

// What the installers menu asks of a submission plug-in beyond the plug-in base (name, group,
// folder structure, enabled): the Python callable that installs its application integration.
class IInstallerPlugin {
 public:
  virtual ~IInstallerPlugin() = default;

  // Null when the plug-in's file defines none.
  virtual PythonQtObjectPtr installer() const = 0;
};

}  // namespace plugin
