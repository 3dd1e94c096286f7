#pragma once

#include <QVariant>
#include <memory>

namespace plugin::pack {

// A submission plug-in, read from its file and loaded with a job's values. Stands in until
// submission plug-ins land: no job finds one yet.
class SubmissionPlugin {
 public:
  virtual ~SubmissionPlugin() = default;

  // The registered plug-in of the job's submission type, loaded with the job; empty when the
  // job names no known type, unless fallback asks for a plain form loaded with the job.
  static std::shared_ptr<SubmissionPlugin> loadExistingJob(int jobId, bool fallback);

  // Opens the plug-in's submission dialog; the selection is not used.
  virtual void run__(const QVariant& selection);
};

}  // namespace plugin::pack
