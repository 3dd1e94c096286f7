#include "model/FrameItem.h"

#include "model/RunTimes.h"
#include "util/DateText.h"

namespace model {

FrameItem::FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath,
                     int jobId, const std::shared_ptr<FrameItem>& parent)
    : KilnModelItem(values, parent), _name(name), _imagePath(imagePath), _jobId(jobId) {}

FrameItem::FrameItem(const QList<QVariant>& values, const std::shared_ptr<const Agenda>& agenda,
                     int index, const QString& imagePath, int jobId,
                     const std::shared_ptr<FrameItem>& parent)
    : KilnModelItem(values, parent),
      _name(agenda->works[index].name),
      _imagePath(imagePath),
      _jobId(jobId),
      _agenda(agenda),
      _index(index) {}

int FrameItem::columnCount() const {
  return KilnModelItem::columnCount() + (_agenda ? runColumns : 0);
}

QVariant FrameItem::data(int column, int role) const {
  const int leading = KilnModelItem::columnCount();
  if (!_agenda || column < leading) return KilnModelItem::data(column, role);
  EBZ_ASSERT(column < columnCount(),
             QStringLiteral("Data requested for column %1 but number of columns is only %2")
                 .arg(column)
                 .arg(columnCount()));
  if (_runValues.isEmpty()) {
    const type::KilnWork& w = work();
    _runValues.reserve(runColumns);
    if (!hasStarted(w.status, w.timeStart)) {
      while (_runValues.size() < runColumns) _runValues.append(QString());
    } else {
      const QDateTime& now = _agenda->readAt;
      _runValues.append(startedAndElapsed(w.timeStart, w.timeComplete, w.done, now));
      _runValues.append(w.status == QLatin1String("running")
                            ? QStringLiteral("--")
                            : ::util::formatDateTimeWithSeconds(w.timeComplete, now.date()));
      _runValues.append(w.subId < 0 ? QVariant(QString()) : QVariant(w.subId));
      _runValues.append(w.host);
    }
  }
  return _runValues[column - leading];
}

}  // namespace model
