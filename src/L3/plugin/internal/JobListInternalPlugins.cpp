#include "plugin/internal/JobListInternalPlugins.h"

namespace plugin::internal {

void addJobListInternalPlugins() {}

}  // namespace plugin::internal
