#pragma once

namespace model {

// Stands in until its own work lands: only what the main window's form needs of it.
class JobHistory {
 public:
  JobHistory() = default;
};

}  // namespace model
