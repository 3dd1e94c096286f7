#pragma once

#include <QDateTime>
#include <atomic>

namespace util {

// The current local time of the application's date texts and log lines. Tests fix it.
class Clock {
 public:
  static QDateTime now();
  // now() as milliseconds since the epoch, without the local-time conversion: for hot paths.
  static qint64 nowMs();
  // Milliseconds of a clock that never steps with the wall clock, for ages and intervals; the
  // fixed moment's when fixed, so tests move it with fix().
  static qint64 steadyMs();
  static void fix(const QDateTime& moment);
  // Moves now() and nowMs() alone by ms, as setting the computer's clock does; steadyMs() does
  // not follow. Tests set it; release() takes it back.
  static void shiftWall(qint64 ms);
  static void release();

 private:
  static std::atomic<qint64> _fixedMs;
  static std::atomic<qint64> _wallShiftMs;
};

}  // namespace util
