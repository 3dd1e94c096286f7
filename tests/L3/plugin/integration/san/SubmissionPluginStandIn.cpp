// The facade is built here without the plug-in registry and its submission plug-ins: no job
// finds a form, so opening one shows why it cannot.

#include "plugin/impl/SubmissionPlugin.h"

namespace plugin::impl {

std::shared_ptr<SubmissionPlugin> SubmissionPlugin::loadExistingJob(int jobId, bool fallback) {
  static_cast<void>(jobId);
  static_cast<void>(fallback);
  return nullptr;
}

}  // namespace plugin::impl
