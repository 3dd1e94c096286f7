/*
 * Finds or makes the log cache of one job stream and keeps its size window in step with the
 * configured limit. The limit is read first into a LogLimit, then turned from megabytes into bytes
 * when a cache is made and again at each change of the entry. One mutex covers both the registry
 * lookup and the limit handler.
 */
#include "ui/util/JobLogCache.h"

#include <climits>

#include "cache/CacheManager.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"

namespace ui {

namespace {

// The cache counts its window in an int: larger limits read as the largest window it takes.
int cacheLimit(const QVariant& megabytes) {
  // The minimum leaves -1 as it is; 4096 MB, which is 4294967296 bytes, becomes INT_MAX.
  return static_cast<int>(qMin<qint64>(jobLogLimit(megabytes), INT_MAX));
}

}  // namespace

qint64 jobLogLimit(const QVariant& megabytes) {
  const float value = megabytes.toFloat();
  // Written as a negation so that NaN also means no limit. A limit of 2 passes and gives 2097152
  // bytes.
  if (!(value > 0.001f)) return -1;
  // 64 bits: 2048 MB and more do not fit 32.
  const float bytes = value * 1024 * 1024;
  // Converting a float beyond the range of qint64 is undefined, so values near 2^63 are capped
  // before the cast.
  return bytes >= 9.2e18f ? std::numeric_limits<qint64>::max() : static_cast<qint64>(bytes);
}

LogLimit LogLimit::current() {
  LogLimit limit;
  limit.entry = config::ConfigManager::config(config::constants::configKilnLimitJobLogSize);
  // Without an entry the value stays an invalid QVariant, which converts to 0 and so means no
  // limit.
  if (limit.entry) limit.value = limit.entry->value();
  return limit;
}

QMutex& logCacheMutex() {
  static QMutex mutex;
  return mutex;
}

std::shared_ptr<cache::impl::LogCacheable> makeLogCache(const std::shared_ptr<type::KilnJob>& job,
                                                        const model::JobHistory& history,
                                                        cache::impl::LogType logType,
                                                        const LogLimit& limit) {
  // Made with its limit, so the first fetch already reads only the window.
  auto cache =
      std::make_shared<cache::impl::LogCacheable>(job, history, logType, cacheLimit(limit.value));
  if (limit.entry) {
    // A weak pointer, so the connection does not keep a dropped cache alive.
    const std::weak_ptr<cache::impl::LogCacheable> weak = cache;
    QObject::connect(
        limit.entry.get(), &config::IConfig::valueChanged, limit.entry.get(),
        [weak](const QVariant& value) {
          if (const auto kept = weak.lock()) {
            // The direct connection runs this in the thread that changes the limit. The mutex is
            // not recursive, so that thread must not already hold it.
            QMutexLocker lock(&logCacheMutex());
            kept->setMaxLogSize(cacheLimit(value));
          }
        },
        Qt::DirectConnection);
  }
  return cache;
}

std::shared_ptr<cache::impl::LogCacheable> getJobLogCache(const std::shared_ptr<type::KilnJob>& job,
                                                          const model::JobHistory& history,
                                                          cache::impl::LogType logType,
                                                          const LogLimit& limit) {
  EBZ_ASSERT(job != nullptr, QStringLiteral("Invalid job"));
  // Job 42 gives "42-stdout" or "42-stderr".
  const QString name = QStringLiteral("%1-%2").arg(job->id).arg(
      logType == cache::impl::StandardOutput ? QStringLiteral("stdout") : QStringLiteral("stderr"));
  const QString category = cache::impl::LogCacheable::logCacheName();
  // Looked up and added under the lock, so two tasks never make two caches for one name.
  QMutexLocker lock(&logCacheMutex());
  std::shared_ptr<cache::ICacheable> found;
  if (cache::CacheManager::contains(category, name)) {
    found = cache::CacheManager::cache(category, name);
  } else {
    found = makeLogCache(job, history, logType, limit);
    cache::CacheManager::addCache(category, name, found);
  }
  EBZ_ASSERT(found != nullptr, QStringLiteral("Invalid cache"));
  auto log = std::dynamic_pointer_cast<cache::impl::LogCacheable>(found);
  EBZ_ASSERT(log != nullptr, QStringLiteral("Invalid log cache"));
  log->updateJobHistory(history);
  log->updateJob(job);
  return log;
}

}  // namespace ui
