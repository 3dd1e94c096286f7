#pragma once

namespace plugin {
class PluginManager;
}

namespace plugin::internal {

// Fill the built-in groups "Instance" (Select worker), "Running Instance" (Filter job, Filter
// worker) and, when the user is an administrator at this moment, "BannedHost" (Un-Ban host) of
// the application's registry; register nothing.
void addInstanceListInternalPlugins();
void addRunningInstanceListInternalPlugins();
void addBannedHostListInternalPlugins();
// The same into another registry (tests).
void addInstanceListInternalPlugins(PluginManager& registry);
void addRunningInstanceListInternalPlugins(PluginManager& registry);
void addBannedHostListInternalPlugins(PluginManager& registry);

}  // namespace plugin::internal
