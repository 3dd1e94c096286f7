#pragma once

#include "ZxValue.h"

// Reads "0" from the moment the screen saver reports off until the hold time has passed with
// no such report, then "1".
class ZxScreenSaver : public ZxValue {
 public:
  ZxScreenSaver() = default;
  ZxScreenSaver(const ZxScreenSaver& o)
      : ZxValue(o), _lastchange(o._lastchange), _holdtime(o._holdtime) {}
  ZxScreenSaver& operator=(const ZxScreenSaver&) = delete;

  // Minutes; zero and below give one minute, a non-integer leaves the hold time.
  void parse(const ZxString& argument) override;
  void refresh(ZxStringHash& readings) override;
  ZxString compose() const override;
  ZxString cls() const override { return "screensaver"; }

  // Whole minutes of the hold time, at most 5.
  ZxString get() const;
  int lastchange() const { return _lastchange; }
  long long holdtime() const { return _holdtime; }

 private:
  int _lastchange = 0;        // farm seconds
  long long _holdtime = 120;  // seconds
};
