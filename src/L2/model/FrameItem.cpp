/*
 * Serves a row's cells either from values stored in the base class or from a work in a shared
 * agenda. Agenda rows cache their output paths and run columns on first read, and check the
 * agenda's refresh count before using them, so one increment outdates the caches of all its rows
 * without visiting them.
 */
#include "model/FrameItem.h"

#include "model/FrameModel.h"
#include "model/RunTimes.h"
#include "util/DateText.h"

namespace model {

FrameItem::FrameItem(const QList<QVariant>& values, const QString& name, const QString& imagePath,
                     int jobId, const std::shared_ptr<FrameItem>& parent)
    : KilnModelItem(values, parent),
      _name(name),
      _imagePath(imagePath),
      _imagePathRead(true),
      _jobId(jobId) {}

FrameItem::FrameItem(const std::shared_ptr<const Agenda>& agenda, int index, int jobId,
                     const std::shared_ptr<FrameItem>& parent)
    : KilnModelItem({}, parent), _jobId(jobId), _agenda(agenda), _index(index) {}

// Rows without an agenda return early, which keeps the image path given to their constructor.
void FrameItem::dropStaleValues() const {
  if (!_agenda || _readAtRefresh == _agenda->refresh) return;
  _readAtRefresh = _agenda->refresh;
  _imagePathRead = false;
  _imagePath.clear();
  _runValues.clear();
}

// Covers the work fields data() reads, with result standing for the output paths; a column showing
// another field needs it compared here too.
bool FrameItem::showsAlike(const type::KilnWork& a, const type::KilnWork& b) {
  return a.id == b.id && a.done == b.done && a.subId == b.subId && a.status == b.status &&
         a.name == b.name && a.host == b.host && a.result == b.result &&
         a.timeStart == b.timeStart && a.timeComplete == b.timeComplete;
}

const QString& FrameItem::imagePath() const {
  dropStaleValues();
  // A flag and not a test for empty text, because having no output paths is a valid result.
  if (!_imagePathRead) {
    _imagePath = FrameModel::outputPaths(work().result);
    _imagePathRead = true;
  }
  return _imagePath;
}

int FrameItem::columnCount() const {
  return _agenda ? leadingColumns + runColumns : KilnModelItem::columnCount();
}

QVariant FrameItem::data(int column, int role) const {
  if (!_agenda) return KilnModelItem::data(column, role);
  EBZ_ASSERT(column >= 0 && column < columnCount(),
             QStringLiteral("Data requested for column %1 but number of columns is only %2")
                 .arg(column)
                 .arg(columnCount()));
  const int leading = leadingColumns;
  dropStaleValues();
  switch (column) {
    case 0:
      return imagePath().section(QLatin1Char(','), 0, 0);
    case 1:
      return _jobId;
    case 2:
      return work().id;
    case 3:
      return work().name;
    case 4:
      return work().status;
    default:
      break;
  }
  // Filled whole or not at all: each branch must add exactly runColumns values, as the index below
  // relies on it. Column 7, for example, reads entry 7 - 5 = 2, the completion time.
  if (_runValues.isEmpty()) {
    const type::KilnWork& w = work();
    _runValues.reserve(runColumns);
    if (!hasStarted(w.status, w.timeStart)) {
      while (_runValues.size() < runColumns) _runValues.append(QString());
    } else {
      // Elapsed time counts to the agenda's moment, so rows of one fill agree whenever they are
      // first drawn.
      const QDateTime& now = _agenda->readAt;
      _runValues.append(startedAndElapsed(w.timeStart, w.timeComplete, w.done, now));
      _runValues.append(w.status == QLatin1String("running")
                            ? QStringLiteral("--")
                            : util::formatDateTimeWithSeconds(w.timeComplete, now.date()));
      _runValues.append(w.subId < 0 ? QVariant(QString()) : QVariant(w.subId));
      _runValues.append(w.host);
    }
  }
  return _runValues[column - leading];
}

}  // namespace model
