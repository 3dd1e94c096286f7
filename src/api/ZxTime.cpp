/*
 * Keeps farm time as whole seconds since kEpoch in an int, and turns it into text and back. Time
 * comes from g_clock and waiting goes through g_sleep, both replaceable with _clock() and
 * _sleeper(). setToNow() adds an offset to the local clock: 0 after setAsReference(), the
 * difference found by syncToDatabase(), or else a value read from a per-user cache file. Parsing
 * splits the text into tokens and reads them by position.
 */
#include "ZxTime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ostream>

#include "ZxClient.h"
#include "ZxDebug.h"
#include "ZxDefaults.h"

namespace {
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};

time_t realClock() {
  return time(nullptr);
}

void realSleep(long long ms) {
  if (ms <= 0) return;
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(ms / 1000);
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // On a signal nanosleep() leaves the remaining time in ts, so the loop goes on with just the
  // rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

ZxTime::Clock g_clock = realClock;
ZxTime::Sleeper g_sleep = realSleep;

bool localtm(int value, struct tm* out) {
  time_t t = static_cast<time_t>(value) + ZxTime::kEpoch;
  return localtime_r(&t, out) != nullptr;
}
}  // namespace

const ZxFields<ZxTime>& ZxTime::fields() {
  using F = ZxFields<ZxTime>;
  static const F t{F::row<&ZxTime::_value>(1, "value")};
  return t;
}

void ZxTime::setToLocalClock() {
  _value = static_cast<int>(g_clock() - kEpoch);
}

int ZxTime::setToNow() {
  // The cache file is tried once; if that fails, the offset stays 0 until another method changes
  // it.
  if (!_reference && !_init) {
    _diff = loadOffset();
    _init = true;
  }
  _value = static_cast<int>(g_clock() + _diff - kEpoch);
  return _value;
}

void ZxTime::setAsReference() {
  _diff = 0;
  _init = true;
  _reference = true;
}

void ZxTime::syncToDatabase(int farmtime) {
  if (_reference) return;
  // With farm time 1000 and a local clock at 990 the offset is 10, so setToNow() at local 995
  // gives 1005.
  _diff = static_cast<int>(static_cast<time_t>(farmtime) - (g_clock() - kEpoch));
  _init = true;  // a later first setToNow() must not replace it with the cached one
}

ZxString ZxTime::offsetPath() {
  ZxString path = zx_default_string(304);  // the folder of per-user cache files
  path += "/time_";
  path += ZxClient::currentuser();
  path += ".tmp";
  return path;
}

// The folder is shared: a file that another user could have planted or changed is not trusted.
int ZxTime::loadOffset() {
  ZxString path = offsetPath();
  // O_NONBLOCK keeps open() from waiting on a FIFO that has no writer.
  int fd = open(path.value(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  char buf[32];
  ssize_t n = -1;
  // The checks go through the open descriptor, so they hold for the very file that is read, even
  // if the path is replaced meanwhile.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
    n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  return ZxString(buf, static_cast<int>(n)).integervalue();
}

bool ZxTime::saveOffset(int diff) {
  ZxString path = offsetPath();
  ZxString tmp = path + ".XXXXXX";
  // mkstemp() writes the real name over the X's in tmp, so it needs the writable buffer, and tmp
  // names the file afterwards.
  int fd = mkstemp(tmp._buffer());  // created 0600, exclusively
  if (fd < 0) return false;
  ZxString text(diff);
  bool ok = write(fd, text.value(), text.length()) == text.length();
  // close() stands first so that it runs even after a failed write.
  ok = close(fd) == 0 && ok;
  // The temporary file lies in the same folder, so rename() replaces the old file in one step and
  // a reader never meets a half-written one.
  ok = ok && rename(tmp.value(), path.value()) == 0;
  if (!ok) unlink(tmp.value());
  return ok;
}

ZxString ZxTime::ascii() const {
  if (_value == 0) return "None";
  struct tm tm;
  if (!localtm(_value, &tm)) return "None";
  char buf[64];
  snprintf(buf, sizeof buf, "%s %d, %04d %d:%02d:%02d", kMonths[tm.tm_mon], tm.tm_mday,
           tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void ZxTime::ascii(const ZxString& text) {
  parse(text, false);
}

void ZxTime::ascii_utc(const ZxString& text) {
  parse(text, true);
}

// "Mar 5, 2024 9:07:03" gives nine tokens, commas and colons included. The date takes positions 0
// to 3 and the clock parts 4, 6 and 8; missing clock parts stay 0. Text with fewer than four
// tokens or without the comma leaves the value as it was.
void ZxTime::parse(const ZxString& text, bool utc) {
  ZxStringList tok;
  zx_time_tokenize(text, tok);
  const int n = tok.length();
  if (n < 4) return;
  struct tm tm = {};
  for (int m = 0; m < 12; ++m)
    if (*tok.get(0) == ZxString(kMonths[m])) {
      tm.tm_mon = m;
      break;
    }
  tm.tm_mday = tok.get(1)->integervalue();
  if (*tok.get(2) != ZxString(",")) return;
  tm.tm_year = static_cast<int>(static_cast<long long>(tok.get(3)->integervalue()) - 1900);
  if (n >= 5) tm.tm_hour = tok.get(4)->integervalue();
  if (n >= 7) tm.tm_min = tok.get(6)->integervalue();
  if (n >= 9) tm.tm_sec = tok.get(8)->integervalue();
  // Let the C library decide whether the date falls in daylight-saving time; a fixed "no" would
  // read every summer time an hour late.
  tm.tm_isdst = -1;
  time_t t = utc ? timegm(&tm) : mktime(&tm);
  long long farm = static_cast<long long>(t) - kEpoch;
  if (farm < INT_MIN || farm > INT_MAX) return;
  _value = static_cast<int>(farm);
}

int ZxTime::hour() const {
  struct tm tm;
  return localtm(_value, &tm) ? tm.tm_hour : 0;
}

ZxString ZxTime::day() const {
  struct tm tm;
  return localtm(_value, &tm) ? kDays[tm.tm_wday] : "";
}

// Tenths are cut, not rounded: 150 gives "2.5 m", 179 gives "2.9 m" and 9000 gives "2.5 h".
ZxString ZxTime::counter() const {
  const int n = _value;
  ZxString out;
  if (n < 120) {
    out += n;
    out += " s";
  } else if (n < 7200) {
    out += n / 60;
    out += '.';
    out += (n % 60) / 6;
    out += " m";
  } else {
    out += n / 3600;
    out += '.';
    out += (n % 3600) / 360;
    out += " h";
  }
  return out;
}

void ZxTime::sleep_seconds(int n) {
  // Widened before multiplying, as 3000000 s in milliseconds no longer fit a 32-bit int.
  g_sleep(static_cast<long long>(n) * 1000);
}

void ZxTime::sleep_milliseconds(int n) {
  g_sleep(n);
}

// Null brings back the real clock; the old one is returned so that a caller can restore it.
ZxTime::Clock ZxTime::_clock(Clock c) {
  Clock old = g_clock;
  g_clock = c ? c : realClock;
  return old;
}

ZxTime::Sleeper ZxTime::_sleeper(Sleeper s) {
  Sleeper old = g_sleep;
  g_sleep = s ? s : realSleep;
  return old;
}

void ZxTime::_forget() {
  _diff = 0;
  _init = false;
  _reference = false;
}

std::ostream& operator<<(std::ostream& os, const ZxTime& t) {
  return os << t.ascii();
}

ZxDebug& operator<<(ZxDebug& log, const ZxTime& t) {
  return log << t.ascii();
}

// Blanks only separate, while commas and colons are tokens too: "9:07" gives 9, a colon and 07.
void zx_time_tokenize(const ZxString& text, ZxStringList& list) {
  ZxString cur;
  auto flush = [&] {
    if (cur.length()) list.append(new ZxString(cur));
    cur.clear();
  };
  for (int i = 0; i < text.length(); ++i) {
    char c = text.get(i);
    switch (c) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        flush();
        break;
      case ',':
      case ':':
        flush();
        list.append(new ZxString(c == ',' ? "," : ":"));
        break;
      default:
        cur += c;
    }
  }
  flush();
}
