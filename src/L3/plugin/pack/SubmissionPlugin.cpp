/*
 * Gives two SubmissionPlugin members minimal bodies: looking up a job yields a null pointer, and
 * running does nothing.
 */
#include "plugin/pack/SubmissionPlugin.h"

namespace plugin::pack {

std::shared_ptr<SubmissionPlugin> SubmissionPlugin::loadExistingJob(int jobId, bool fallback) {
  static_cast<void>(jobId);
  static_cast<void>(fallback);
  return nullptr;
}

void SubmissionPlugin::run__(const QVariant& selection) {
  static_cast<void>(selection);
}

}  // namespace plugin::pack
