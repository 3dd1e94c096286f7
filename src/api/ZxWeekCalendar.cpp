/*
 * Keeps one text per hour of the week and makes the current hour's text the value. parse() and
 * set() fill the cells, refresh() picks one by local time, and compose() writes the table as one
 * line per hour with seven quoted columns. Cells are read and written through _cell(), which
 * yields null outside the table.
 */
#include "ZxWeekCalendar.h"

#include <ctime>

#include "ZxExpression.h"
#include "ZxTime.h"

namespace {
const char* const kDayHeader[7] = {"Sunday : ",   "Monday : ", "Tuesday : ", "Wednesday : ",
                                   "Thursday : ", "Friday : ", "Saturday : "};

const char* const kHourLabel[24] = {
    "12 to 1am,", "1 to 2am,", "2 to 3am,", "3 to 4am,",  "4 to 5am,",   "5 to 6am,",
    "6 to 7am,",  "7 to 8am,", "8 to 9am,", "9 to 10am,", "10 to 11am,", "11 to 12pm,",
    "12 to 1pm,", "1 to 2pm,", "2 to 3pm,", "3 to 4pm,",  "4 to 5pm,",   "5 to 6pm,",
    "6 to 7pm,",  "7 to 8pm,", "8 to 9pm,", "9 to 10pm,", "10 to 11pm,", "11 to 12am,"};

// Day 2 at hour 5 gives 2 * 24 + 5 = 53. The 64-bit product keeps an extreme day from overflowing
// before _cell() checks the range.
long long cellIndex(int day, int hour) {
  return static_cast<long long>(day) * 24 + hour;
}
}  // namespace

ZxWeekCalendar::ZxWeekCalendar() {
  for (int i = 0; i < kCells; ++i) _cells.append(new ZxString);
}

ZxWeekCalendar::ZxWeekCalendar(const ZxString& text) : ZxValue(text) {}

ZxWeekCalendar::ZxWeekCalendar(const ZxWeekCalendar& o) : ZxValue(o) {}

ZxString* ZxWeekCalendar::_cell(long long index) const {
  if (index < 0 || index >= kCells) return nullptr;
  return _cells.get(static_cast<int>(index));
}

void ZxWeekCalendar::set(int day, int hour, const ZxString& text) {
  if (ZxString* c = _cell(cellIndex(day, hour))) *c = text;
}

ZxString ZxWeekCalendar::get(int day, int hour) const {
  const ZxString* c = _cell(cellIndex(day, hour));
  return c ? *c : ZxString();
}

// An integer opens a row and up to seven following tokens fill its days: "5 a b" puts a in cell 5
// and b in cell 29. Each row but the last needs all seven cells, or the next hour number is taken
// as a cell.
void ZxWeekCalendar::parse(const ZxString& argument) {
  ZxStringList tokens;
  ZxExpression::tokenize(argument, tokens);
  const int n = tokens.length();
  int i = 0;
  while (i < n) {
    const ZxString* t = tokens.get(i++);
    if (!t->isinteger()) continue;
    const long long row = t->integervalue();
    for (int day = 0; day < 7 && i < n; ++day, ++i)
      if (ZxString* c = _cell(row + 24LL * day)) *c = *tokens.get(i);
  }
}

void ZxWeekCalendar::refresh(ZxStringHash&) {
  ZxTime farm;
  farm.setToNow();
  const time_t now = farm.unixvalue();
  struct tm local {};
  const ZxString* c = nullptr;
  if (localtime_r(&now, &local)) c = _cell(cellIndex(local.tm_wday, local.tm_hour));
  _value = c ? *c : ZxString();
}

ZxString ZxWeekCalendar::compose() const {
  ZxString out;
  for (int hour = 0; hour < 24; ++hour) {
    out += hour;
    out += ' ';
    for (int day = 0; day < 7; ++day) {
      out += '\'';
      out += get(day, hour);
      out += "' ";
    }
    out += '\n';
  }
  return out;
}

ZxString ZxWeekCalendar::parse_hour(int hour) {
  if (hour < 0 || hour > 23) return ZxString();
  return kHourLabel[hour];
}

ZxString ZxWeekCalendar::parse_calendar(int day, int hour) {
  ZxString out;
  if (day < 0 || day > 6) return out;
  if (!_daymarks[day]) {
    // The mark puts the day name before the first hour only: Monday 9 and 10 give "Monday : 9 to
    // 10am,10 to 11am,".
    _daymarks[day] = 1;
    out += kDayHeader[day];
  }
  out += parse_hour(hour);
  return out;
}

ZxString ZxWeekCalendar::parse_lock() {
  ZxString out;
  for (int day = 0; day < 7; ++day) {
    for (int hour = 0; hour < 24; ++hour)
      if (get(day, hour) == "1") out += parse_calendar(day, hour);
    // Written even for a day without locked hours, so the text has seven lines.
    out += '\n';
  }
  return out;
}
