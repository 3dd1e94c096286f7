/*
 * Reads a job's history records in one pass and answers later questions from positions in its own
 * copy of them. The constructor files each position by work id, or by instance when there is no
 * work id, and notes the records that may be instance events; a work's start comments also yield
 * the instances it ran on. Readers turn positions back into text through lines and line, so the
 * tables only make sense with the vector they were built from.
 */
#include "model/JobHistory.h"

#include <QMessageBox>
#include <cstring>

#include "exception/EbzAssert.h"

namespace model {

namespace {

QString utf8(const ZxString& text) {
  return QString::fromUtf8(text.value(), text.length());
}

// The pattern starts with this text: most comments are passed over without decoding them.
constexpr char kStartedPhrase[] = "running subjob: ";

// Works on the raw bytes; a true result only means the pattern is worth trying, as the numbers
// after the phrase are not looked at.
bool mayHaveStarted(const ZxString& comment) {
  return memmem(comment.value(), comment.length(), kStartedPhrase, sizeof kStartedPhrase - 1);
}

// The phrases by which the time graphs know an instance event's line. The line's other fields are
// a time and numbers, its separators " - " and "  ": a phrase lies whole within the work id or the
// comment, or a work id ends with the first phrase's part before its blank, which the separator
// after the work id completes.
constexpr char kStatePhrase[] = "subjob state: ";
constexpr char kSubmittedPhrase[] = "subjob submitted";

bool holds(const ZxString& text, const char* phrase, size_t length) {
  return memmem(text.value(), text.length(), phrase, length) != nullptr;
}

bool mayBeInstanceEvent(const ZxHistory& record) {
  constexpr size_t state = sizeof kStatePhrase - 1;
  constexpr size_t submitted = sizeof kSubmittedPhrase - 1;
  const ZxString& work = record.workid();
  const auto workEndsInState = [&work] {
    // The phrase has 14 characters, so 13 are compared: a work id ending in "subjob state:" reads
    // "subjob state: - ..." in the line.
    const size_t cut = state - 1;
    return static_cast<size_t>(work.length()) >= cut &&
           memcmp(work.value() + work.length() - cut, kStatePhrase, cut) == 0;
  };
  return holds(record.comment(), kStatePhrase, state) ||
         holds(record.comment(), kSubmittedPhrase, submitted) || holds(work, kStatePhrase, state) ||
         holds(work, kSubmittedPhrase, submitted) || workEndsInState();
}

}  // namespace

JobHistory::JobHistory(const ZxHistoryList& list) {
  auto records = std::make_shared<std::vector<ZxHistory>>();
  records->reserve(list.length());
  const QRegularExpression started = workStartedOnInstanceRegex();
  for (int i = 0; i < list.length(); ++i) {
    const ZxHistory* record = list.get(i);
    EBZ_ASSERT(record, QStringLiteral("Invalid Kiln history"));
    records->push_back(*record);
    const int index = static_cast<int>(records->size()) - 1;
    // Tested before the branches below, so an event is noted whether or not the record has a work
    // id or an instance.
    if (mayBeInstanceEvent(*record)) _eventRecords.append(index);
    if (record->workid().length() > 0) {
      const QString work = utf8(record->workid());
      _workHistory[work].append(index);
      if (!mayHaveStarted(record->comment())) continue;
      const QString comment = utf8(record->comment());
      const QRegularExpressionMatch match = started.match(comment);
      if (!match.hasMatch()) continue;
      bool fits = false;
      // "running subjob: 12.3 " gives 3. Digits too large for an int do not convert and count as
      // instance 0.
      int instance = match.capturedView(1).toInt(&fits);
      if (!fits) instance = 0;
      EBZ_ASSERT(
          instance >= 0,
          QStringLiteral("Invalid instance id %1 in comment '%2'").arg(instance).arg(comment));
      // Kept in record order with repeats, so the last entry comes from the last record in the
      // list that names an instance.
      _workRanOnInstance[work].append(instance);
    } else if (record->subid() >= 0) {
      _instanceHistory[record->subid()].append(index);
    }
  }
  _history = std::move(records);
}

QString JobHistory::line(const ZxHistory& record) {
  const QString time = QStringLiteral("[%1]").arg(utf8(record.stamp().ascii()));
  QString id;
  // Same precedence as the constructor: work id first, then instance. The values go in by one arg
  // call, so a "%1" inside a comment stays as it is.
  if (record.workid().length() > 0)
    id = QStringLiteral("%1:%2 - %3")
             .arg(QString::number(record.jobid()), utf8(record.workid()), utf8(record.comment()));
  else if (record.subid() >= 0)
    id = QStringLiteral("%1.%2 - %3")
             .arg(QString::number(record.jobid()), QString::number(record.subid()),
                  utf8(record.comment()));
  else
    id = QStringLiteral("%1 - %2").arg(QString::number(record.jobid()), utf8(record.comment()));
  return time + QStringLiteral("  ") + id;
}

// Needs _history: positions exist only in an object built from a list, where it is set.
QStringList JobHistory::lines(const QList<int>& records) const {
  QStringList out;
  out.reserve(records.size());
  for (int index : records) out.append(line((*_history)[index]));
  return out;
}

QStringList JobHistory::jobHistory() const {
  QStringList out;
  if (!_history) return out;
  out.reserve(static_cast<qsizetype>(_history->size()));
  for (const ZxHistory& record : *_history) out.append(line(record));
  return out;
}

QStringList JobHistory::instanceEventLines() const {
  return _history ? lines(_eventRecords) : QStringList();
}

QStringList JobHistory::instanceHistory(int instance) const {
  const auto found = _instanceHistory.constFind(instance);
  if (found == _instanceHistory.cend()) {
    QMessageBox::warning(nullptr, QStringLiteral("Could not find log on server"),
                         QStringLiteral("Kiln could not find the appropriate log on the server, "
                                        "please notify your systems administrator."));
    return {};
  }
  return lines(*found);
}

QStringList JobHistory::workNames() const {
  // Sorted by name, as the map keeps its keys, not in history order.
  return _workHistory.keys();
}

QList<int> JobHistory::workRanOnInstanceHistory(const QString& work) const {
  static const QList<int> unknown{-1};
  return _workRanOnInstance.value(work, unknown);
}

QRegularExpression JobHistory::workStartedOnInstanceRegex() {
  static const QRegularExpression pattern(QStringLiteral("running subjob: \\d+\\.(\\d+) "));
  return pattern;
}

}  // namespace model
