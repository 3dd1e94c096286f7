#include "plugin/internal/InstanceListInternalPlugins.h"

namespace plugin::internal {

void addInstanceListInternalPlugins() {}

void addRunningInstanceListInternalPlugins() {}

void addBannedHostListInternalPlugins() {}

}  // namespace plugin::internal
