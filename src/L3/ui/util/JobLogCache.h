#pragma once

#include <QMutex>
#include <QVariant>
#include <memory>

#include "cache/impl/LogCacheable.h"

namespace config {
class IConfig;
}
namespace model {
class JobHistory;
}
namespace type {
class KilnJob;
}

// The job log caches of the log panes: one per job and stream in the cache registry, each
// limited by, and following, the configured log size limit.
namespace ui {

// Bytes per instance log for a limit in megabytes; -1 (no limit) for 0.001 or less.
qint64 jobLogLimit(const QVariant& megabytes);

// The limit entry and its value, read where the configuration lives (the GUI thread) for a
// cache that may be made on another.
struct LogLimit {
  std::shared_ptr<config::IConfig> entry;
  QVariant value;
  static LogLimit current();
};

// One user of a log cache at a time: pool tasks, the GUI thread and the limit handler share the
// caches. Hold it around every read of a cache.
QMutex& logCacheMutex();

std::shared_ptr<cache::impl::LogCacheable> makeLogCache(
    const std::shared_ptr<type::KilnJob>& job, const model::JobHistory& history,
    cache::impl::LogType logType, const LogLimit& limit = LogLimit::current());
// Found or made, with its history and record replaced by `history` and `job`: pass a copy that
// no other thread changes. A null job is a failed assertion.
std::shared_ptr<cache::impl::LogCacheable> getJobLogCache(
    const std::shared_ptr<type::KilnJob>& job, const model::JobHistory& history,
    cache::impl::LogType logType, const LogLimit& limit = LogLimit::current());

}  // namespace ui
