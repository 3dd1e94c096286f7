#pragma once

#include "ZxValue.h"

// Reads "1" while the worker's user was active within the time-out, "0" once the worker has
// been idle for longer.
class ZxWatchDog : public ZxValue {
 public:
  ZxWatchDog() = default;
  ZxWatchDog(const ZxWatchDog& o) : ZxValue(o), _timeout(o._timeout) {}
  ZxWatchDog& operator=(const ZxWatchDog&) = delete;

  // Minutes; zero and below give one minute, a non-integer leaves the time-out.
  void parse(const ZxString& argument) override;
  void refresh(ZxStringHash& readings) override;
  ZxString compose() const override { return get(); }
  ZxString cls() const override { return "watchdog"; }

  ZxString get() const;
  int timeout() const { return _timeout; }

 private:
  int _timeout = 1800;  // seconds
};
