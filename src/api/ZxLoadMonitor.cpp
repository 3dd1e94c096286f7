/*
 * Chooses between an active and an idle text by the time since load was last reported. parse()
 * sets the texts and hold time, and refresh() consumes the reading.
 */
#include "ZxLoadMonitor.h"

#include "ZxExpression.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTime.h"

void ZxLoadMonitor::parse(const ZxString& argument) {
  ZxStringList parts;
  ZxExpression::splitchar(argument, '|', parts);
  if (parts.length() > 0) _activevalue += *parts.get(0);
  if (parts.length() > 1) _idlevalue += *parts.get(1);
  if (parts.length() > 2 && parts.get(2)->isinteger()) _holdtime = parts.get(2)->integervalue();
}

void ZxLoadMonitor::refresh(ZxStringHash& readings) {
  const int now = ZxTime().setToNow();
  ZxString* load = readings.get("loadmonitor");
  if (load && load->isinteger() && load->integervalue() != 0) {
    _lastactive = now;
    *load = "0";
  }
  // Widened before subtracting to avoid int overflow. With 120 held, 120 seconds still reads
  // active, 121 idle.
  const long long idle = static_cast<long long>(now) - _lastactive;
  _value = idle <= _holdtime ? _activevalue : _idlevalue;
}
