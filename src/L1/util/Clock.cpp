#include "util/Clock.h"

#include <chrono>
#include <limits>

namespace util {
namespace {

constexpr qint64 kRunning = std::numeric_limits<qint64>::min();

}  // namespace

std::atomic<qint64> Clock::_fixedMs{kRunning};

QDateTime Clock::now() {
  const qint64 fixed = _fixedMs.load();
  return fixed == kRunning ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(fixed);
}

qint64 Clock::nowMs() {
  const qint64 fixed = _fixedMs.load();
  return fixed == kRunning ? QDateTime::currentMSecsSinceEpoch() : fixed;
}

qint64 Clock::steadyMs() {
  const qint64 fixed = _fixedMs.load();
  if (fixed != kRunning) return fixed;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Clock::fix(const QDateTime& moment) {
  _fixedMs = moment.toMSecsSinceEpoch();
}

void Clock::release() {
  _fixedMs = kRunning;
}

}  // namespace util
