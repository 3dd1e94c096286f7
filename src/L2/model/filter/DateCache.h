#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

class QTimer;

namespace model::filter {

// Date-times read from texts (invalid for texts that are no date, cached too), kept while
// lookups keep coming: the cache starts empty once 10 s pass without a lookup. Lookups only note
// the time on the application's clock; the timer, started once, frees the memory later. GUI
// thread only.
class DateCache {
 public:
  static QDateTime getDateTime(const QString& text);
  // The single-shot timer that empties the cache; made once, on the first lookup.
  static QTimer* buildTimer();
  // Texts parsed since the cache last started empty.
  static qsizetype size();

  static constexpr int timeoutMs = 10000;

 private:
  static QHash<QString, QDateTime> cache;
  static qint64 lastLookupMs;
};

}  // namespace model::filter
