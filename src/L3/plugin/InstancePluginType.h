#pragma once

#include "plugin/IPluginType.h"

namespace plugin {

// The selected instance rows as "job:instance" texts in a QVariantList: of the running-instances
// panel when running, else of the current job's instances tree.
class InstancePluginType : public IPluginType {
 public:
  InstancePluginType(ui::IMainWindow* window, bool running);
  QVariant getUserData_() const override;

 private:
  bool running_;
};

}  // namespace plugin
