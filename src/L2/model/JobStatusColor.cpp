/*
 * Keeps two process-wide callables in function-local statics, empty until a setter replaces them.
 * The getters call what is installed and otherwise return an invalid colour or an empty map; no
 * lock is taken, so install before other threads read.
 */
#include "model/JobStatusColor.h"

namespace model {

namespace {

JobStatusColorLookup& installed() {
  static JobStatusColorLookup lookup;
  return lookup;
}

JobStatusColorsSource& installedSource() {
  static JobStatusColorsSource source;
  return source;
}

}  // namespace

void setJobStatusColorLookup(JobStatusColorLookup lookup) {
  installed() = std::move(lookup);
}

QColor jobStatusColor(const QString& status) {
  const JobStatusColorLookup& lookup = installed();
  return lookup ? lookup(status) : QColor();
}

void setJobStatusColorsSource(JobStatusColorsSource source) {
  installedSource() = std::move(source);
}

QMap<QString, QColor> jobStatusColors() {
  const JobStatusColorsSource& source = installedSource();
  return source ? source() : QMap<QString, QColor>();
}

}  // namespace model
