#pragma once

namespace plugin::internal {

// Fills the built-in groups "Host" and, for administrators, "Admin" with the worker list's
// actions; registers nothing. Adds no action yet: the worker-list actions come with their own
// work.
void addWorkerListInternalPlugins();

}  // namespace plugin::internal
