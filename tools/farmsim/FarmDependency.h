#pragma once

#include <string>
#include <vector>

namespace farmsim {

// One event name of a job's dependency text ("done-job-render and done-work-plate-12"): the
// job, one of its instances or one of its agenda items whose completion the job waits for.
struct Awaited {
  enum class Kind { kJob, kInstance, kWork };
  Kind kind = Kind::kJob;
  std::string label;  // the awaited job's label, or its id in decimal
  int instance = -2;  // kInstance: the instance's number; -2 for every one
  std::string work;   // kWork: the agenda item's name; empty or "*" for every one
  int resolved = -1;  // the job the label named when first found
};

// The job, instance and work events of a dependency text: event names separated by blanks and
// the word "and". Other words (events of time, variables, clients) wait for nothing here.
std::vector<Awaited> parseDependency(const std::string& text);

// The dependency text of jobs that wait for the jobs these callback triggers name: one
// "done-job-<reference>" per job named by a job, instance or work event, in order of first
// mention, "self" left out, joined by " and ".
std::string dependencyOfTriggers(const std::string& triggers);

}  // namespace farmsim
