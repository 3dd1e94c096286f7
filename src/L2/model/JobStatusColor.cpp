#include "model/JobStatusColor.h"

namespace model {

namespace {

JobStatusColorLookup& installed() {
  static JobStatusColorLookup lookup;
  return lookup;
}

}  // namespace

void setJobStatusColorLookup(JobStatusColorLookup lookup) {
  installed() = std::move(lookup);
}

QColor jobStatusColor(const QString& status) {
  const JobStatusColorLookup& lookup = installed();
  return lookup ? lookup(status) : QColor();
}

}  // namespace model
