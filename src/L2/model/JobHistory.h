#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ZxHistoryList;

namespace model {

// A job's history as the log cache reads it: the works that have records, and the instances
// each was started on.
class JobHistory {
 public:
  JobHistory() = default;
  explicit JobHistory(const ZxHistoryList& list);
  virtual ~JobHistory() = default;
  JobHistory(const JobHistory&) = default;
  JobHistory& operator=(const JobHistory&) = default;

  // The work ids that have records, in key order.
  QStringList workNames() const;
  // Per work id, the instance numbers read from its records' comments, in record order.
  QMap<QString, QList<int>> workRanOnInstanceHistory() const;

 private:
  QMap<QString, int> _workRecordCounts;
  QMap<QString, QList<int>> _workRanOnInstance;
};

}  // namespace model
