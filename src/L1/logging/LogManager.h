#pragma once

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <memory>

#include "logging/ILogger.h"
#include "type/NonCopyable.h"
#include "util/SourcePath.h"

namespace logging {

// The process-wide table from level name to the loggers of that level. A level exists once a
// logger has been added under it; logging at a level that does not exist is a failed assertion.
// Made on first use, it also routes Qt's own messages into the levels.
class LogManager : public type::NonCopyable {
 public:
  static std::shared_ptr<LogManager> me();
  ~LogManager() override;

  static void addLogger(const QString& level, const std::shared_ptr<ILogger>& logger);
  // Every logger of the level gets the message, on the calling thread, in the order added.
  static void log(const QString& level, const QString& message, const QString& file, int line);
  // The same at the default level, VERBOSE.
  static void log(const QString& message, const QString& file, int line);

  void addLogger_(const QString& level, const std::shared_ptr<ILogger>& logger);

 private:
  LogManager();
  void log_(const QString& level, const QString& message, const QString& file, int line) const;

  // Pool threads log while the GUI thread adds loggers.
  mutable QReadWriteLock _lock;
  QMap<QString, QList<std::shared_ptr<ILogger>>> _levels;
  QString _defaultLevel;
};

}  // namespace logging

// Logs with the caller's source file and line.
#define KILN_LOG(level, message) \
  ::logging::LogManager::log((level), (message), util::sourcePath(__FILE__), __LINE__)
