#include "model/filter/DateCache.h"

#include <QTimer>

#include "util/Clock.h"
#include "util/DateText.h"

namespace model::filter {

QHash<QString, QDateTime> DateCache::cache;
qint64 DateCache::lastLookupMs = 0;

QDateTime DateCache::getDateTime(const QString& text) {
  static QTimer* const timer = buildTimer();
  const qint64 now = util::Clock::nowMs();
  // A clock set back may have left other days' "today" in texts read before.
  if (now - lastLookupMs >= timeoutMs || now < lastLookupMs) cache.clear();
  lastLookupMs = now;
  // Restarting a timer per lookup would cost more than the lookup: it runs once per period
  // and looks at the last lookup when it fires.
  if (!timer->isActive()) timer->start(timeoutMs);
  auto entry = cache.constFind(text);
  if (entry == cache.constEnd()) entry = cache.insert(text, util::stringToDate(text));
  return *entry;
}

QTimer* DateCache::buildTimer() {
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, [timer] {
    const qint64 idle = util::Clock::nowMs() - lastLookupMs;
    if (idle >= timeoutMs) {
      cache.clear();
      cache.squeeze();
    } else {
      timer->start(int(timeoutMs - idle));
    }
  });
  return timer;
}

qsizetype DateCache::size() {
  return cache.size();
}

}  // namespace model::filter
