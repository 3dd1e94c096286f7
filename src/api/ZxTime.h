#pragma once

#include <atomic>
#include <ctime>
#include <iosfwd>

#include "ZxContent.h"
#include "ZxFields.h"
#include "ZxPack.h"
#include "ZxStringList.h"
#include "ZxTypes.h"

class ZxDebug;

// The farm's time: signed seconds since the farm epoch, 2000-01-01 05:00:00 UTC. Value 0 means no
// time. "Now" is the local clock plus a process-wide offset to the supervisor's clock, cached per
// user in a small file so that later processes need not measure it again.
class ZxTime : public ZxPack {
 public:
  static constexpr int kEpoch = 946702800;  // Unix time of farm value 0
  enum ZxTime_epoch : int { kFarmEpoch = 0, kUnixEpoch = 1 };

  ZxTime() = default;
  explicit ZxTime(int value) : _value(value) {}
  // Seconds in farm time (kFarmEpoch) or, for any other selector, in Unix time.
  ZxTime(time_t seconds, int epoch)
      : _value(epoch ? static_cast<int>(seconds - kEpoch) : static_cast<int>(seconds)) {}
  ZxTime(const ZxTime&) = default;
  ZxTime& operator=(const ZxTime&) = default;

  int type() const override { return zxtype::ZxTime; }
  ZxString typeXML() const override { return "time"; }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decodeAll(*this, *this); }
  void encodeXML() override { fields().encodeXML(*this, *this); }
  void decodeXML() override { fields().decodeXML(*this, *this); }

  void copy(const ZxTime& o) { _value = o._value; }

  int value() const { return _value; }
  void value(int v) { _value = v; }
  time_t unixvalue() const { return static_cast<time_t>(_value) + kEpoch; }
  void unixvalue(time_t t) { _value = static_cast<int>(t - kEpoch); }

  // The local clock, without the offset.
  void setToLocalClock();
  // The local clock plus the offset; reads the cached offset on first use. Returns the value.
  int setToNow();

  static int diff() { return _diff; }
  // This process's clock is the reference: no offset is read or measured.
  static void setAsReference();
  // Sets the offset so that setToNow() yields the given farm time now.
  static void syncToDatabase(int farmtime);
  // Measures the offset against the supervisor (request 107) and caches it for the user's later
  // processes; a failed request leaves the offset 0 for the rest of the process.
  static void syncToServer(const ZxString& host);
  static void syncToServer();

  // The offset cache file: "/tmp/time_<user>.tmp" (the folder is the per-user cache default).
  static ZxString offsetPath();
  // Writes the offset to the cache file through a fresh temporary file renamed into place, so a
  // link planted under the name is replaced, never followed. False when it could not be written.
  static bool saveOffset(int diff);

  // "Mar 7, 2024 9:05:03" in local time; "None" for value 0.
  ZxString ascii() const;
  // Reads that shape as local time (daylight-saving time as the date has it) or as UTC. A text
  // without month, day, "," and year leaves the value unchanged.
  void ascii(const ZxString& text);
  void ascii_utc(const ZxString& text);

  int hour() const;
  // "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri" or "Sat".
  ZxString day() const;
  // The value as a duration: "119 s", "2.0 m", "2.5 h".
  ZxString counter() const;

  static void sleep_seconds(int n);
  static void sleep_milliseconds(int n);

  // Test seams. Each returns what it replaces; null (empty) restores the real one.
  using Clock = time_t (*)();
  using Sleeper = void (*)(long long ms);
  static Clock _clock(Clock c);
  static Sleeper _sleeper(Sleeper s);
  // Forgets the settled offset, as in a fresh process.
  static void _forget();

 private:
  static const ZxFields<ZxTime>& fields();
  void parse(const ZxString& text, bool utc);
  static int loadOffset();
  static void syncWith(const ZxString* host);

  int _value = 0;

  // Process-wide, settled by the first caller; atomic because requests run on many threads.
  static inline std::atomic<int> _diff = 0;
  static inline std::atomic<bool> _init = false;
  static inline std::atomic<bool> _reference = false;
};
ZX_CONTENT(ZxTime);

std::ostream& operator<<(std::ostream& os, const ZxTime& t);
ZxDebug& operator<<(ZxDebug& log, const ZxTime& t);

// Splits a time text at blanks; "," and ":" are tokens of their own.
void zx_time_tokenize(const ZxString& text, ZxStringList& list);
