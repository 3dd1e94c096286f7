#pragma once

#include "plugin/IPluginType.h"

namespace plugin {

// The ids of the selected jobs: a QVariantList of int.
class JobPluginType : public IPluginType {
 public:
  using IPluginType::IPluginType;
  QVariant getUserData_() const override;
};

}  // namespace plugin
