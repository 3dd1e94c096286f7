#pragma once

#include "plugin/IPluginType.h"

namespace plugin {

// The selected frame rows as "job:work" texts in a QVariantList.
class FramePluginType : public IPluginType {
 public:
  using IPluginType::IPluginType;
  QVariant getUserData_() const override;
};

}  // namespace plugin
