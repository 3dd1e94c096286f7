/*
 * Exercises a week of hourly texts, one cell for each day and hour, that is filled by set or by
 * parsing rows and read back by get. A cell's index is day * 24 + hour with Sunday as day 0, and
 * that one sum decides which positions exist, which cell a parsed row fills and which text refresh
 * picks for the current local hour. The tests follow the cells through parse, compose, copying,
 * refresh, the lock description and encoding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "ZxFakeFarmClock.h"
#include "ZxStringHash.h"
#include "ZxWeekCalendar.h"

namespace {

// Unix seconds of a local time; 2024-01-03 was a Wednesday.
time_t localTime(int year, int month, int day, int hour, int minute) {
  // The braces zero the fields that are not set below, seconds among them. Years count from 1900
  // and months from 0.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A negative value makes mktime find out for itself whether daylight saving time applies on that
  // date.
  t.tm_isdst = -1;
  return mktime(&t);
}

// One composed row with seven empty cells. The blank before the newline is part of the format.
ZxString defaultRow(int hour) {
  return ZxString(hour) + " '' '' '' '' '' '' '' \n";
}

}  // namespace

TEST(ZxWeekCalendar, ParseFillsRowsFromSundayOn) {
  ZxWeekCalendar c;
  c.parse("9 1 1 1 1 1 1 0");
  for (int day = 0; day < 6; ++day) EXPECT_EQ(c.get(day, 9), ZxString("1")) << day;
  EXPECT_EQ(c.get(6, 9), ZxString("0"));
  EXPECT_EQ(c.get(0, 10), ZxString(""));

  // Words ahead of the first integer are skipped; 7 then opens the row and the two texts fill
  // Sunday and Monday.
  c.parse("words before 7 a b");
  EXPECT_EQ(c.get(0, 7), ZxString("a"));
  EXPECT_EQ(c.get(1, 7), ZxString("b"));
  EXPECT_EQ(c.get(2, 7), ZxString(""));

  // A later row wins; cells no row names keep their texts.
  c.parse("9 'x y' 2");
  EXPECT_EQ(c.get(0, 9), ZxString("x y"));
  EXPECT_EQ(c.get(1, 9), ZxString("2"));
  EXPECT_EQ(c.get(2, 9), ZxString("1"));
  EXPECT_EQ(c.get(0, 7), ZxString("a"));
}

// A row takes up to seven cells, so the token after "g" is read as the next row number. In "2 3 4"
// the row is still open, so 3 and 4 become the texts of Sunday and Monday at hour 2.
TEST(ZxWeekCalendar, RowsContinueAfterTheCellsTheyUsed) {
  ZxWeekCalendar c;
  c.parse("0 a b c d e f g 1 h");
  EXPECT_EQ(c.get(6, 0), ZxString("g"));
  EXPECT_EQ(c.get(0, 1), ZxString("h"));
  // Integers among a row's cells are cells, not row numbers.
  c.parse("2 3 4");
  EXPECT_EQ(c.get(0, 2), ZxString("3"));
  EXPECT_EQ(c.get(1, 2), ZxString("4"));
  EXPECT_EQ(c.get(0, 3), ZxString(""));
}

TEST(ZxWeekCalendar, ComposeWritesTwentyFourRows) {
  ZxWeekCalendar c;
  ZxString expect;
  for (int h = 0; h < 24; ++h) expect += defaultRow(h);
  EXPECT_EQ(c.compose(), expect);

  c.set(1, 0, "on");
  c.set(6, 23, "x y");
  // 28 characters cover the first row and the start of the second: 2 for the hour and its blank, 5
  // for 'on' with quotes and blank, 6 * 3 for the empty cells, 1 for the newline and 2 for "1 ".
  EXPECT_EQ(c.compose().substr(0, 28), ZxString("0 '' 'on' '' '' '' '' '' \n1 "));
  const ZxString last = "23 '' '' '' '' '' '' 'x y' \n";
  const ZxString all = c.compose();
  EXPECT_EQ(all.substr(all.length() - last.length(), last.length()), last);
}

TEST(ZxWeekCalendar, SurvivesComposeThenParse) {
  ZxWeekCalendar a;
  for (int day = 0; day < 7; ++day)
    for (int hour = 0; hour < 24; ++hour)
      if ((day * 7 + hour) % 3 == 0) a.set(day, hour, ZxString(day * 100 + hour));
  // These texts would break apart or be misread without the quotes that compose adds: a blank or
  // tab separates tokens, and a bare "-" counts as an integer.
  a.set(2, 5, "two words");
  a.set(3, 6, "tab\there");
  a.set(4, 7, "-");

  ZxWeekCalendar b;
  b.parse(a.compose());
  for (int day = 0; day < 7; ++day)
    for (int hour = 0; hour < 24; ++hour)
      EXPECT_EQ(b.get(day, hour), a.get(day, hour)) << day << " " << hour;
  EXPECT_EQ(b.compose(), a.compose());
}

// Day and hour are not limited one by one: (0, 167) is the same cell as (6, 23), since 6 * 24 + 23
// = 167. The pairs with INT_MAX and INT_MIN need a bounds check that does not rely on an int
// product, as day * 24 would overflow.
TEST(ZxWeekCalendar, CellBoundsAreKept) {
  ZxWeekCalendar c;
  // Cell index = day * 24 + hour; 167 is the last cell, 168 and below 0 are none.
  c.set(0, 167, "last");
  EXPECT_EQ(c.get(6, 23), ZxString("last"));
  const struct {
    int day, hour;
  } outside[] = {{0, 168},           {7, 0},       {0, -1},     {-1, 5}, {-1, 23}, {0, INT_MAX},
                 {INT_MAX, INT_MAX}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& o : outside) {
    SCOPED_TRACE(std::to_string(o.day) + "," + std::to_string(o.hour));
    c.set(o.day, o.hour, "bad");
    EXPECT_EQ(c.get(o.day, o.hour), ZxString(""));
  }
  // Nothing outside was written, and nothing inside was touched.
  for (int i = 0; i < 167; ++i) EXPECT_EQ(c.get(0, i), ZxString("")) << i;
  // (-1, 23) names no cell even though day * 24 + hour is -1.
  EXPECT_EQ(c.get(-1, 24), ZxString(""));
}

namespace {
// Walks the week as one flat range, using day 0 with hours up to kCells - 1.
int filledCells(const ZxWeekCalendar& c) {
  int n = 0;
  for (int i = 0; i < ZxWeekCalendar::kCells; ++i) n += c.get(0, i).length() > 0;
  return n;
}
}  // namespace

// A row number is used as the hour as it stands, and each further cell lies 24 higher. "167 z y"
// thus fills 167 but not 191, and from 2147483600 the third cell would already pass INT_MAX.
TEST(ZxWeekCalendar, HostileRowNumbersWriteOnlyInsideTheWeek) {
  const struct {
    const char* text;
    int filled;
  } cases[] = {
      {"30 a b c d e f g", 6},  // cells 30, 54, ..., 150; 174 is past the week
      {"167 z y", 1},
      {"168 q", 0},
      {"2147483647 q q q q q q q", 0},
      {"2147483600 q q q q q q q", 0},
      // '-' is a token of its own and, being an integer, row 0: no row is negative.
      {"-1 q q", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZxWeekCalendar cal;
    cal.parse(c.text);
    EXPECT_EQ(filledCells(cal), c.filled);
  }
  ZxWeekCalendar cal;
  cal.parse("30 a b c d e f g");
  EXPECT_EQ(cal.get(0, 30), ZxString("a"));
  EXPECT_EQ(cal.get(0, 150), ZxString("f"));
  EXPECT_EQ(cal.get(0, 174), ZxString(""));
  cal.parse("167 z");
  EXPECT_EQ(cal.get(6, 23), ZxString("z"));
  cal.parse("-1 q");
  EXPECT_EQ(cal.get(0, 0), ZxString("1"));
  EXPECT_EQ(cal.get(1, 0), ZxString("q"));
}

// A copy, or a calendar built from a text, carries the text but no cells. set and parse then have
// no effect, get gives an empty string and compose still writes the default rows.
TEST(ZxWeekCalendar, CopiesAndTextCalendarsHaveNoCells) {
  ZxWeekCalendar a;
  a.set(1, 1, "x");
  a.value("now");
  ZxWeekCalendar b(a);
  EXPECT_EQ(b.value(), ZxString("now"));
  EXPECT_EQ(b.get(1, 1), ZxString(""));
  b.set(1, 1, "y");
  b.parse("1 a b c");
  EXPECT_EQ(b.get(1, 1), ZxString(""));
  ZxWeekCalendar t(ZxString("text"));
  EXPECT_EQ(t.value(), ZxString("text"));
  EXPECT_EQ(t.get(0, 0), ZxString(""));
  t.parse("0 a");
  EXPECT_EQ(t.get(0, 0), ZxString(""));
  EXPECT_EQ(t.compose().substr(0, defaultRow(0).length()), defaultRow(0));
}

TEST(ZxWeekCalendar, RefreshTakesTheCellOfTheLocalHour) {
  ZxWeekCalendar c;
  c.set(3, 14, "wed-afternoon");  // cell 86
  c.set(0, 0, "sunday-midnight");
  ZxFakeFarmClock clock(0);
  ZxStringHash h;
  ZxFakeFarmClock::unixNow = localTime(2024, 1, 3, 14, 30);
  c.refresh(h);
  EXPECT_EQ(c.value(), ZxString("wed-afternoon"));
  ZxFakeFarmClock::unixNow = localTime(2024, 1, 7, 0, 5);  // a Sunday
  c.refresh(h);
  EXPECT_EQ(c.value(), ZxString("sunday-midnight"));
  // Saturday 23:59 falls in the last cell, 6 * 24 + 23 = 167. It is empty, so refresh clears the
  // text left from Sunday.
  ZxFakeFarmClock::unixNow = localTime(2024, 1, 6, 23, 59);
  c.refresh(h);
  EXPECT_EQ(c.value(), ZxString(""));

  // The hour is the supervisor's: a clock an hour behind still reads Wednesday afternoon.
  ZxFakeFarmClock::unixNow = localTime(2024, 1, 3, 13, 30);
  // Farm time counts from kEpoch, so the epoch is taken off the Unix seconds before they are
  // passed on.
  ZxTime::syncToDatabase(static_cast<int>(localTime(2024, 1, 3, 14, 30) - ZxTime::kEpoch));
  c.refresh(h);
  EXPECT_EQ(c.value(), ZxString("wed-afternoon"));

  ZxWeekCalendar none(ZxString("old"));
  none.refresh(h);
  EXPECT_EQ(none.value(), ZxString(""));
}

// The am or pm goes with the hour at which the span ends, so hour 11 is "11 to 12pm," and hour 23
// is "11 to 12am,". Outside 0 to 23 the label is empty.
TEST(ZxWeekCalendar, HourLabels) {
  EXPECT_EQ(ZxWeekCalendar::parse_hour(0), ZxString("12 to 1am,"));
  EXPECT_EQ(ZxWeekCalendar::parse_hour(11), ZxString("11 to 12pm,"));
  EXPECT_EQ(ZxWeekCalendar::parse_hour(12), ZxString("12 to 1pm,"));
  EXPECT_EQ(ZxWeekCalendar::parse_hour(23), ZxString("11 to 12am,"));
  EXPECT_EQ(ZxWeekCalendar::parse_hour(24), ZxString(""));
  EXPECT_EQ(ZxWeekCalendar::parse_hour(-1), ZxString(""));
}

// The calendar remembers which day headers it has written, so a second parse_lock on the same
// object leaves out "Monday : ". Each of the seven days ends in a newline whether or not it has
// locked hours.
TEST(ZxWeekCalendar, LockDescriptionWritesEachDayHeaderOnce) {
  ZxWeekCalendar c;
  c.set(1, 9, "1");
  c.set(1, 10, "1");
  c.set(2, 11, "yes");  // only "1" locks
  EXPECT_EQ(c.parse_lock(), ZxString("\nMonday : 9 to 10am,10 to 11am,\n\n\n\n\n\n"));
  EXPECT_EQ(c.parse_lock(), ZxString("\n9 to 10am,10 to 11am,\n\n\n\n\n\n"));

  ZxWeekCalendar d;
  EXPECT_EQ(d.parse_calendar(7, 0), ZxString(""));
  EXPECT_EQ(d.parse_calendar(-1, 0), ZxString(""));
  // Hour 30 has no label, yet the call uses up Saturday's header, so the next line returns the
  // label alone.
  EXPECT_EQ(d.parse_calendar(6, 30), ZxString("Saturday : "));
  EXPECT_EQ(d.parse_calendar(6, 0), ZxString("12 to 1am,"));
}

TEST(ZxWeekCalendar, EncodesOnlyTheCurrentText) {
  ZxWeekCalendar c;
  c.set(0, 0, "cell");
  c.value("v");
  ASSERT_TRUE(c.pack());
  EXPECT_EQ(std::string(c.packContents(), c.packSize()),
            std::string("\x00\x00\x00\x01\x00\x01\x00\x03\x00\x00\x00\x01v", 13));
  EXPECT_EQ(c.cls(), ZxString("weekcalendar"));
}
