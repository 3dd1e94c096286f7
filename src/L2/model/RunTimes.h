#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace model {

// Whether a work record (agenda item or instance) counts as started: neither pending nor
// without a start time (none at all, or the farm's zero time).
bool hasStarted(const QString& status, const QDateTime& timeStart);

// The Started and Elapsed texts of a started record: its start, and the seconds to its
// completion when done, else to now.
QList<QVariant> startedAndElapsed(const QDateTime& timeStart, const QDateTime& timeComplete,
                                  bool done);
// The same as of `now`.
QList<QVariant> startedAndElapsed(const QDateTime& timeStart, const QDateTime& timeComplete,
                                  bool done, const QDateTime& now);

}  // namespace model
