/*
 * Gives the time from the system's clocks or from a fixed moment, held with a wall-clock shift in
 * two atomics that all threads share. The shift is added to wall time alone: fixed at 1000 with a
 * shift of 500, nowMs() gives 1500 and steadyMs() 1000.
 */
#include "util/Clock.h"

#include <chrono>
#include <limits>

namespace util {
namespace {

// Marks the clock as not fixed; 0 would not do, being the epoch itself.
constexpr qint64 kRunning = std::numeric_limits<qint64>::min();

}  // namespace

std::atomic<qint64> Clock::_fixedMs{kRunning};
std::atomic<qint64> Clock::_wallShiftMs{0};

QDateTime Clock::now() {
  const qint64 fixed = _fixedMs.load();
  const qint64 shift = _wallShiftMs.load();
  if (fixed != kRunning) return QDateTime::fromMSecsSinceEpoch(fixed + shift);
  const QDateTime current = QDateTime::currentDateTime();
  return shift ? current.addMSecs(shift) : current;
}

qint64 Clock::nowMs() {
  const qint64 fixed = _fixedMs.load();
  return (fixed == kRunning ? QDateTime::currentMSecsSinceEpoch() : fixed) + _wallShiftMs.load();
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

void Clock::shiftWall(qint64 ms) {
  _wallShiftMs = ms;
}

void Clock::release() {
  _fixedMs = kRunning;
  _wallShiftMs = 0;
}

}  // namespace util
