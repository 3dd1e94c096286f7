/*
 * Turns the raw screen saver reading into one that returns to "1" only after the hold time, set in
 * minutes and kept in seconds.
 */
#include "ZxScreenSaver.h"

#include "ZxStringHash.h"
#include "ZxTime.h"

void ZxScreenSaver::parse(const ZxString& argument) {
  _minutes(argument, _holdtime);
}

void ZxScreenSaver::refresh(ZxStringHash& readings) {
  const int now = ZxTime().setToNow();
  ZxString* saver = readings.get("ScreenSaver");
  if (saver && saver->isinteger() && saver->integervalue() == 0) {
    _value = "0";
    _lastchange = now;
    *saver = "1";
  } else if (static_cast<long long>(now) - _lastchange > _holdtime) {
    _value = "1";
  }
}

ZxString ZxScreenSaver::compose() const {
  return ZxString(_holdtime / 60);
}

ZxString ZxScreenSaver::get() const {
  if (_holdtime > 359) return "5";
  return ZxString(_holdtime / 60);
}
