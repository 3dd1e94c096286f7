/*
 * Builds the fixed job map at construction, with blocked as text, not bool.
 */
#include "plugin/SubmissionJob.h"

namespace plugin {

SubmissionJob::SubmissionJob(QObject* parent)
    : QObject(parent),
      _job{{QStringLiteral("name"), QStringLiteral("THIS IS THE JOB NAME2")},
           {QStringLiteral("blocked"), QStringLiteral("True")}} {}

}  // namespace plugin
