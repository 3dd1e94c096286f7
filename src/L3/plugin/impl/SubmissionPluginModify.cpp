/*
 * Passes the plug-in's job ids and basic pages to modifyJobs, and takes the required fields from
 * the parameter map's keys.
 */
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/ModifyJob.h"
#include "ui/SubmissionView.h"

namespace plugin::impl {

QStringList SubmissionPlugin::modifyRequiredFields() const {
  return buildParameterToModifyParameterMap().keys();
}

void SubmissionPlugin::modifyJob() const {
  modifyJobs(_jobIds, _basicPages, view());
}

}  // namespace plugin::impl
