#pragma once

#include <QString>

#include "logging/ILogger.h"

namespace logging::impl {

// Appends formatted lines to a log file, opening and closing it for every line so that several
// loggers may share one file. Rotation follows UI_LOGFILE_COUNT (files kept, the current one
// included; 0 or less: nothing is written) and UI_MAX_LOGFILE_SIZE (MB; 0 or less: no limit).
// A file over the limit is moved to "<base>_yyyyMMdd_HHmmss.log" beside it, keeping the newest
// count - 1 of those; with a count of 1 it is cut to its last lines instead.
class FileLogger : public ILogger {
 public:
  explicit FileLogger(const QString& path);

  // "yyyy/MM/dd HH:mm:ss.zzz LEVEL___ (file:line): message\n", the level cut or padded to 8.
  static QString formatLine(const QString& level, const QString& message, const QString& file,
                            int line);

 protected:
  void log_(const QString& level, const QString& message, const QString& file, int line) override;

 private:
  bool overLimit() const;
  void rotate();
  void trimToLimit();

  QString _path;
  int _fileCount = 0;
  qint64 _byteLimit = 0;
};

}  // namespace logging::impl
