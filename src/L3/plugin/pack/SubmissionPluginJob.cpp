#include "plugin/pack/SubmissionPlugin.h"

namespace plugin::pack {

// Stands in until loading jobs into plug-ins lands: no job finds a plug-in yet.
std::shared_ptr<SubmissionPlugin> SubmissionPlugin::loadExistingJob(int jobId, bool fallback) {
  static_cast<void>(jobId);
  static_cast<void>(fallback);
  return nullptr;
}

// Stands in until loading jobs into plug-ins lands: no job finds a plug-in yet.
std::shared_ptr<SubmissionPlugin> SubmissionPlugin::recoverWithJobMap(const QVariantMap& job) {
  static_cast<void>(job);
  return nullptr;
}

}  // namespace plugin::pack
