#pragma once

#include <ctime>

#include "ZxTime.h"

// Puts farm time on a clock the test moves by hand: the local clock reads `unixNow`, and the
// offset to the supervisor is settled (none, until the test syncs one) so no cache file is read.
// One at a time; the real clock and an unsettled offset come back when it goes.
class ZxFakeFarmClock {
 public:
  explicit ZxFakeFarmClock(time_t start) {
    unixNow = start;
    _was = ZxTime::_clock([] { return unixNow; });
    ZxTime::_forget();
    ZxTime::syncToDatabase(static_cast<int>(start - ZxTime::kEpoch));
  }
  ~ZxFakeFarmClock() {
    ZxTime::_forget();
    ZxTime::_clock(_was);
  }
  ZxFakeFarmClock(const ZxFakeFarmClock&) = delete;
  ZxFakeFarmClock& operator=(const ZxFakeFarmClock&) = delete;

  // The farm value of the local clock, without an offset.
  static int farmNow() { return static_cast<int>(unixNow - ZxTime::kEpoch); }

  static inline time_t unixNow = 0;

 private:
  ZxTime::Clock _was;
};
