#pragma once

namespace plugin {
class PluginManager;
}

namespace plugin::internal {

// Fills the built-in group "Admin" of the application's registry with the job list's thirteen
// actions, in menu order of registration; registers nothing. The first call fixes the log base
// of the log-folder actions from the client log path.
void addJobListInternalPlugins();
// The same into another registry (tests).
void addJobListInternalPlugins(PluginManager& registry);

}  // namespace plugin::internal
