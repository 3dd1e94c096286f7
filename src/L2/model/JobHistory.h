#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ZxHistory.h"

namespace model {

// The history records of one job, filed once by work and by instance so that the detail panels
// and the log panes read them without another pass. Complete once built; no lock of its own.
class JobHistory {
 public:
  JobHistory() = default;  // as built from an empty list
  explicit JobHistory(const ZxHistoryList& list);
  JobHistory(const JobHistory&) = default;
  JobHistory& operator=(const JobHistory&) = default;
  virtual ~JobHistory() = default;

  QStringList jobHistory() const;
  // The lines of jobHistory() that may report an instance's state, those that hold "subjob
  // state: " or "subjob submitted", in order; each line still to be matched.
  QStringList instanceEventLines() const;
  // Shows a warning box when the instance has no records: GUI thread only.
  QStringList instanceHistory(int instance) const;
  QStringList workNames() const;
  QMap<QString, QList<int>> workRanOnInstanceHistory() const { return _workRanOnInstance; }
  // Never empty: {-1} when no instance is known, so callers may always read the last entry.
  QList<int> workRanOnInstanceHistory(const QString& work) const;

  static QRegularExpression workStartedOnInstanceRegex();
  // "[time]  id - comment", the id as job:work, job.instance or job alone.
  static QString line(const ZxHistory& record);

 private:
  QStringList lines(const QList<int>& records) const;

  // Every record once, shared between copies; the tables file positions in it.
  std::shared_ptr<const std::vector<ZxHistory>> _history;
  QMap<QString, QList<int>> _workHistory;
  QMap<int, QList<int>> _instanceHistory;
  QMap<QString, QList<int>> _workRanOnInstance;
  QList<int> _eventRecords;
};

}  // namespace model
