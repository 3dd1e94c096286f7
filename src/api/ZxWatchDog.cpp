/*
 * Converts a time-out from minutes to seconds, then judges the reported idle time against it at
 * each refresh.
 */
#include "ZxWatchDog.h"

#include <climits>

#include "ZxStringHash.h"

void ZxWatchDog::parse(const ZxString& argument) {
  long long seconds = 0;
  if (!_minutes(argument, seconds)) return;
  // Minutes beyond the 32-bit seconds mean "never".
  _timeout = seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

void ZxWatchDog::refresh(ZxStringHash& readings) {
  const ZxString* idle = readings.get("last_activity");
  // A missing reading counts as active, and so does idle time equal to the limit: 1800 against
  // 1800 gives "1".
  _value = (idle && idle->integervalue() > _timeout) ? "0" : "1";
}

ZxString ZxWatchDog::get() const {
  return ZxString(_timeout / 60);
}
