#pragma once

namespace plugin {
class PluginManager;
}

namespace plugin::internal {

// Fills the built-in group "Host" of the application's registry with the worker list's actions
// and, when the user is an administrator at this moment, the group "Admin" with reboot, shut-down
// and ban; registers nothing.
void addWorkerListInternalPlugins();
// The same into another registry (tests).
void addWorkerListInternalPlugins(PluginManager& registry);

}  // namespace plugin::internal
