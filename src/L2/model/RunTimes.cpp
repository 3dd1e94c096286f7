/*
 * Decides whether a work record has started and builds its start and elapsed texts. The shorter
 * overload reads the clock once, so a single instant gives both the end of a running record and
 * the date its start is formatted against.
 */
#include "model/RunTimes.h"

#include "config/Constants.h"
#include "util/Clock.h"
#include "util/DateText.h"

namespace model {

bool hasStarted(const QString& status, const QDateTime& timeStart) {
  if (status == QLatin1String("pending")) return false;
  const qint64 ms = timeStart.toMSecsSinceEpoch();
  return ms != 0 && ms != qint64(config::constants::kilnEpochOffset) * 1000;
}

QList<QVariant> startedAndElapsed(const QDateTime& timeStart, const QDateTime& timeComplete,
                                  bool done) {
  return startedAndElapsed(timeStart, timeComplete, done, util::Clock::now());
}

QList<QVariant> startedAndElapsed(const QDateTime& timeStart, const QDateTime& timeComplete,
                                  bool done, const QDateTime& now) {
  const qint64 endMs = done ? timeComplete.toMSecsSinceEpoch() : now.toMSecsSinceEpoch();
  // Whole seconds only: 1999 ms gives 1.
  const long long seconds = (endMs - timeStart.toMSecsSinceEpoch()) / 1000;
  return {util::formatDateTimeWithSeconds(timeStart, now.date()),
          util::prettyPrintSecondsAsTime(seconds)};
}

}  // namespace model
