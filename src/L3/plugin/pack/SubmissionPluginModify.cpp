/*
 * Passes job modification on to the util helpers, handing them the object's job ids, basic pages
 * and view.
 */
#include "plugin/pack/SubmissionPlugin.h"
#include "plugin/pack/util/ModifyJob.h"
#include "ui/SubmissionView.h"

namespace plugin::pack {

QStringList SubmissionPlugin::modifyRequiredFields() const {
  return util::buildParameterToModifyParameterMap().keys();
}

void SubmissionPlugin::modifyJob() const {
  util::modifyJobs(_jobIds, _basicPages, view());
}

}  // namespace plugin::pack
