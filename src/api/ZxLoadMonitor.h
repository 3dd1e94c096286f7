#pragma once

#include "ZxValue.h"

// Reads the active text while the worker reported load within the hold time, else the idle
// text. Its settings have no composed form: compose() gives the current text.
class ZxLoadMonitor : public ZxValue {
 public:
  ZxLoadMonitor() = default;
  // Copies the current text only; the settings take their defaults.
  ZxLoadMonitor(const ZxLoadMonitor& o) : ZxValue(o) {}
  ZxLoadMonitor& operator=(const ZxLoadMonitor&) = delete;

  // "active|idle|holdseconds"; the texts are appended, a non-integer hold time is ignored.
  void parse(const ZxString& argument) override;
  void refresh(ZxStringHash& readings) override;
  ZxString cls() const override { return "loadmonitor"; }

  const ZxString& idlevalue() const { return _idlevalue; }
  const ZxString& activevalue() const { return _activevalue; }
  int lastactive() const { return _lastactive; }
  int holdtime() const { return _holdtime; }

 private:
  ZxString _idlevalue;
  ZxString _activevalue;
  int _lastactive = 0;  // farm seconds
  int _holdtime = 120;  // seconds
};
