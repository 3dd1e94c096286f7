#pragma once

namespace plugin::internal {

// Fill the built-in groups "Instance", "Running Instance" and "BannedHost"; register nothing.
// They add no action yet: those actions come with their own work.
void addInstanceListInternalPlugins();
void addRunningInstanceListInternalPlugins();
void addBannedHostListInternalPlugins();

}  // namespace plugin::internal
