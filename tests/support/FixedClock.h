#pragma once

#include <QDateTime>

#include "util/Clock.h"

namespace kilntest {

// Holds the application's clock at one moment while alive.
class FixedClock {
 public:
  explicit FixedClock(const QDateTime& moment) { util::Clock::fix(moment); }
  ~FixedClock() { util::Clock::release(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace kilntest
