#pragma once

#include "plugin/IPluginType.h"

namespace plugin {

// The names of the selected workers: a QStringList as such, not a list of variants.
class HostPluginType : public IPluginType {
 public:
  using IPluginType::IPluginType;
  QVariant getUserData_() const override;
};

}  // namespace plugin
