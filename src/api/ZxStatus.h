#pragma once

#include <iosfwd>

#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxTypes.h"

class ZxDebug;

// Status of a job, a job instance or an agenda item. Bit 256 of the code marks an active status.
class ZxStatus : public ZxPack {
 public:
  enum : int {
    kNone = 0,
    kSaved = 5,
    kComplete = 16,
    kWarning = 21,
    kFailed = 32,
    kKilled = 48,
    kDying = 261,
    kExiting = 262,
    kRegistering = 265,
    kBlocked = 272,
    kPaused = 293,
    kSuspended = 304,
    kPending = 320,
    kWaiting = 323,
    kBadlogin = 325,
    kRunning = 336,
    kActiveBit = 256
  };

  ZxStatus() = default;
  explicit ZxStatus(int code) : _value(code) {}
  explicit ZxStatus(const ZxString& text) { value(text); }
  explicit ZxStatus(const char* text) { value(ZxString(text)); }
  ZxStatus(const ZxStatus&) = default;
  ZxStatus& operator=(const ZxStatus&) = default;
  ZxStatus& operator=(const ZxString& text) {
    value(text);
    return *this;
  }

  int type() const override { return zxtype::ZxStatus; }
  ZxString typeXML() const override { return "status"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decodeAll(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxStatus& o) { _value = o._value; }
  void copy(const ZxString& text) { value(text); }

  // The code's name; "none" for a code without one.
  ZxString value() const;
  // Stores the code unchecked.
  void value(int code) { _value = code; }
  // Exact, case-sensitive name; any other text stores 0.
  void value(const ZxString& text);
  int integervalue() const { return _value; }

  bool none() const { return _value == kNone; }
  bool saved() const { return _value == kSaved; }
  bool complete() const { return _value == kComplete; }
  bool warning() const { return _value == kWarning; }
  bool failed() const { return _value == kFailed; }
  bool killed() const { return _value == kKilled; }
  bool dying() const { return _value == kDying; }
  bool exiting() const { return _value == kExiting; }
  bool registering() const { return _value == kRegistering; }
  bool blocked() const { return _value == kBlocked; }
  bool paused() const { return _value == kPaused; }
  bool suspended() const { return _value == kSuspended; }
  bool pending() const { return _value == kPending; }
  bool waiting() const { return _value == kWaiting; }
  bool badlogin() const { return _value == kBadlogin; }
  bool running() const { return _value == kRunning; }
  bool active() const { return (_value & kActiveBit) != 0; }
  bool done() const { return !active(); }
  // Holds a worker.
  bool assigned() const;

  // The code's own name, or one of the groups "done", "active", "assigned".
  bool equals(const ZxString& text) const;

  // Name of a code, or null when the table has none.
  static const char* name(int code);

 private:
  static const ZxFields<ZxStatus>& fields();

  int _value = kNone;
};

std::ostream& operator<<(std::ostream& os, const ZxStatus& s);
ZxDebug& operator<<(ZxDebug& log, const ZxStatus& s);
