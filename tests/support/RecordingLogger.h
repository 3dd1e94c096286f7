#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

#include "logging/ILogger.h"
#include "logging/LogManager.h"

namespace kilntest {

// Keeps what it is sent. Levels and loggers are never removed from the log manager, so a test
// adds its recorder for its own length and turns it off at the end (RecordingLog below).
class RecordingLogger : public logging::ILogger {
 public:
  struct Line {
    QString level, message, file;
    int line;
  };

  QList<Line> lines() const {
    QMutexLocker locker(&_lock);
    return _lines;
  }
  QStringList messages() const {
    QStringList out;
    for (const Line& line : lines()) out << line.message;
    return out;
  }
  void stop() {
    QMutexLocker locker(&_lock);
    _stopped = true;
  }

 protected:
  void log_(const QString& level, const QString& message, const QString& file, int line) override {
    QMutexLocker locker(&_lock);
    if (!_stopped) _lines.append({level, message, file, line});
  }

 private:
  mutable QMutex _lock;
  QList<Line> _lines;
  bool _stopped = false;
};

// A recorder added under the given levels for the length of a scope.
class RecordingLog {
 public:
  explicit RecordingLog(const QStringList& levels) : _logger(std::make_shared<RecordingLogger>()) {
    for (const QString& level : levels) logging::LogManager::addLogger(level, _logger);
  }
  ~RecordingLog() { _logger->stop(); }
  RecordingLog(const RecordingLog&) = delete;
  RecordingLog& operator=(const RecordingLog&) = delete;

  RecordingLogger& operator*() const { return *_logger; }
  RecordingLogger* operator->() const { return _logger.get(); }
  const std::shared_ptr<RecordingLogger>& logger() const { return _logger; }

 private:
  std::shared_ptr<RecordingLogger> _logger;
};

}  // namespace kilntest
