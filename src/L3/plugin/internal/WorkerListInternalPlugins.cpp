#include "plugin/internal/WorkerListInternalPlugins.h"

namespace plugin::internal {

void addWorkerListInternalPlugins() {}

}  // namespace plugin::internal
