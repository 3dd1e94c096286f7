#pragma once

#include <QDateTime>
#include <atomic>

namespace util {

// The current local time of the application's date texts and log lines. Tests fix it.
class Clock {
 public:
  static QDateTime now();
  static void fix(const QDateTime& moment);
  static void release();

 private:
  static std::atomic<qint64> _fixedMs;
};

}  // namespace util
