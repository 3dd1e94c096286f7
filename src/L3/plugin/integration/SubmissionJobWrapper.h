#pragma once

#include <QObject>
#include <QVariantMap>

#include "plugin/SubmissionJob.h"

namespace plugin::integration {

// Python's "SubmissionJob": the job dictionary of a job object of its own.
class SubmissionJobWrapper : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QVariantMap getJob() const { return _job.getJob(); }

 private:
  SubmissionJob _job;
};

}  // namespace plugin::integration
