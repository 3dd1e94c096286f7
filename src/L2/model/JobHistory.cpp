#include "model/JobHistory.h"

#include <QRegularExpression>

#include "ZxHistory.h"

namespace model {

namespace {

const QRegularExpression& workStartedOnInstance() {
  static const QRegularExpression pattern(QStringLiteral("running subjob: \\d+\\.(\\d+) "));
  return pattern;
}

}  // namespace

JobHistory::JobHistory(const ZxHistoryList& list) {
  for (int i = 0; i < list.length(); ++i) {
    const ZxHistory* record = list.get(i);
    if (!record || !record->workid().length()) continue;
    const QString work = QString::fromUtf8(record->workid().value(), record->workid().length());
    ++_workRecordCounts[work];
    const QString comment =
        QString::fromUtf8(record->comment().value(), record->comment().length());
    const QRegularExpressionMatch match = workStartedOnInstance().match(comment);
    if (match.hasMatch()) _workRanOnInstance[work].append(match.captured(1).toInt());
  }
}

QStringList JobHistory::workNames() const {
  return _workRecordCounts.keys();
}

QMap<QString, QList<int>> JobHistory::workRanOnInstanceHistory() const {
  return _workRanOnInstance;
}

}  // namespace model
