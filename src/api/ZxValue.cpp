/*
 * Turns a property or resource text into a value object and supplies the shared parts of the plain
 * value. parsevalue() picks the class by the first blank-delimited word, then passes the first
 * token of the rest to that class's virtual parse().
 */
#include "ZxValue.h"

#include <ostream>

#include "ZxExpression.h"
#include "ZxLoadMonitor.h"
#include "ZxScreenSaver.h"
#include "ZxStringList.h"
#include "ZxWatchDog.h"
#include "ZxWeekCalendar.h"

namespace {
bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

const ZxFields<ZxValue>& ZxValue::fields() {
  static const ZxFields<ZxValue> t{ZxFields<ZxValue>::row<&ZxValue::_value>(1, "value")};
  return t;
}

void ZxValue::refresh(ZxStringHash&) {}

bool ZxValue::_minutes(const ZxString& argument, long long& seconds) {
  if (!argument.isinteger()) return false;
  const long long n = argument.integervalue();
  // Counts below 1 are raised to one minute: 5 gives 300 seconds, while 0 and -3 both give 60.
  seconds = n >= 1 ? n * 60 : 60;
  return true;
}

std::ostream& operator<<(std::ostream& os, const ZxValue& v) {
  return os << v.value();
}

ZxValue* parsevalue(const ZxString& text) {
  const char* s = text.value();
  const int n = text.length();
  int pos = 0;
  while (pos < n && isblank(s[pos])) ++pos;
  int end = pos;
  while (end < n && !isblank(s[end])) ++end;
  const ZxString word(s + pos, end - pos);

  ZxValue* v = nullptr;
  if (word == "value")
    v = new ZxValue;
  else if (word == "weekcalendar")
    v = new ZxWeekCalendar;
  else if (word == "loadmonitor")
    v = new ZxLoadMonitor;
  else if (word == "watchdog")
    v = new ZxWatchDog;
  else if (word == "screensaver")
    v = new ZxScreenSaver;
  else
    return nullptr;

  ZxStringList tokens;
  ZxExpression::valuetokenize(ZxString(s + end, n - end), tokens);
  // Without a token parse() is not called, and the object keeps its constructed state; further
  // tokens are ignored. The caller owns the result.
  if (tokens.length() > 0) v->parse(*tokens.get(0));
  return v;
}
