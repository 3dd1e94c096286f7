#include "util/Clock.h"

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

void Clock::fix(const QDateTime& moment) {
  _fixedMs = moment.toMSecsSinceEpoch();
}

void Clock::release() {
  _fixedMs = kRunning;
}

}  // namespace util
