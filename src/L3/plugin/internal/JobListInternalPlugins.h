#pragma once

namespace plugin::internal {

// Fills the built-in group "Admin" with the job list's actions; registers nothing. Adds no
// action yet: the job-list actions come with their own work.
void addJobListInternalPlugins();

}  // namespace plugin::internal
