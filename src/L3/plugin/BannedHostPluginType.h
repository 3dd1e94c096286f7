#pragma once

#include "plugin/IPluginType.h"

namespace plugin {

// The MAC addresses the banned-hosts panel last stored: a QStringList.
class BannedHostPluginType : public IPluginType {
 public:
  using IPluginType::IPluginType;
  QVariant getUserData_() const override;
};

}  // namespace plugin
