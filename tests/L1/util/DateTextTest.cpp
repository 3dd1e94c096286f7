/*
 * Pins the texts that the date helpers print and the moments they read back from typed text.
 * Results that depend on the current time are made repeatable by a FixedClock, which each such
 * test creates before its first call. Tables pair an input with its exact expected result and sit
 * mostly on the edges where one form gives way to the next.
 */
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "util/DateText.h"

namespace {

using kilntest::FixedClock;

// A Wednesday in a year without 29 February.
const QDateTime kNow(QDate(2023, 6, 14), QTime(15, 30, 0));

// Below 60 the number is printed with an s, negatives included; minutes start at 60 and hours at
// 3600. Hours do not roll over into days: 360000 / 3600 gives 100:00:00.
TEST(PrettyPrintSecondsAsTime, SecondsMinutesHours) {
  const QList<QPair<long long, const char*>> cases{{-5, "-5s"},         {0, "0s"},
                                                   {59, "59s"},         {60, "01:00"},
                                                   {61, "01:01"},       {3599, "59:59"},
                                                   {3600, "01:00:00"},  {3661, "01:01:01"},
                                                   {86399, "23:59:59"}, {360000, "100:00:00"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(util::prettyPrintSecondsAsTime(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(FormatDateTimeWithSeconds, TodayTimeOnlyZeroTimeDashesOtherwiseDateAndTime) {
  FixedClock clock(kNow);
  EXPECT_EQ(util::formatDateTimeWithSeconds(QDateTime(kNow.date(), QTime(9, 5, 7))),
            QStringLiteral("09:05:07 am"));
  EXPECT_EQ(util::formatDateTimeWithSeconds(QDateTime(kNow.date(), QTime(21, 5, 7))),
            QStringLiteral("09:05:07 pm"));
  // This one moment stands for no time and prints as dashes when it does not fall on the current
  // day.
  EXPECT_EQ(util::formatDateTimeWithSeconds(QDateTime::fromSecsSinceEpoch(946702800)),
            QStringLiteral("--"));
  EXPECT_EQ(util::formatDateTimeWithSeconds(QDateTime(QDate(2023, 6, 13), QTime(23, 59, 59))),
            QStringLiteral("2023/06/13 11:59:59 pm"));
}

// The rule for today comes before the one for the zero time: with the clock a minute later, the
// same moment prints as a time. The expected text is built from the moment itself because its
// local hour depends on the time zone.
TEST(FormatDateTimeWithSeconds, ZeroTimeTodayShowsItsTime) {
  const QDateTime zero = QDateTime::fromSecsSinceEpoch(946702800);
  FixedClock clock(zero.addSecs(60));
  EXPECT_EQ(util::formatDateTimeWithSeconds(zero),
            zero.time().toString(QStringLiteral("hh:mm:ss ap")));
}

// Parts left out are filled in from the clock or with zero: 01/15 takes the year 2023, 7pm takes
// today's date, and a date alone means midnight. The two-digit year 99 is read as 1999.
TEST(StringToDate, FormsInOrder) {
  FixedClock clock(kNow);
  const QDate today = kNow.date();
  const QList<QPair<const char*, QDateTime>> cases{
      {"2023/01/02 03:04:05 PM", QDateTime(QDate(2023, 1, 2), QTime(15, 4, 5))},
      {"2023/01/02 03:04:05pm", QDateTime(QDate(2023, 1, 2), QTime(15, 4, 5))},
      {"2022/12/31", QDateTime(QDate(2022, 12, 31), QTime(0, 0))},
      {"99/12/31", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
      {"01/15", QDateTime(QDate(2023, 1, 15), QTime(0, 0))},
      {"10:30PM", QDateTime(today, QTime(22, 30))},
      {"10:30:15 am", QDateTime(today, QTime(10, 30, 15))},
      {"9:05:01 pm", QDateTime(today, QTime(21, 5, 1))},
      {"9:05 AM", QDateTime(today, QTime(9, 5))},
      {"12 am", QDateTime(today, QTime(0, 0))},
      {"7pm", QDateTime(today, QTime(19, 0))},
  };
  for (const auto& [text, moment] : cases)
    EXPECT_EQ(util::stringToDate(QString::fromLatin1(text)), moment) << text;
  // Text that fits no form, or names a day or hour that does not exist, gives an invalid
  // QDateTime. 02/29 belongs here because the clock stands in 2023.
  for (const char* text : {"", "yesterday", "13/01", "2023/02/30", "25:00 pm", "02/29"})
    EXPECT_FALSE(util::stringToDate(QString::fromLatin1(text)).isValid()) << text;
}

// 1900 had no 29 February; a month and day is checked against the year it is given.
TEST(StringToDate, LeapDayCountsInALeapYear) {
  FixedClock clock(QDateTime(QDate(2024, 6, 14), QTime(12, 0)));
  EXPECT_EQ(util::stringToDate(QStringLiteral("02/29")),
            QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

// A bound belongs to the next wider range: 1799 seconds ago is still under 30 minutes, 1800 is
// already under 1 hour. Months count 31 days, so 2678400 is one month and 8035200, or 93 days, is
// three. Offset 0 takes the future wording, and anything past the last bound keeps the one-year
// text, even three years back.
TEST(HumanizeDate, PastAndFutureBounds) {
  FixedClock clock(kNow);
  const QList<QPair<qint64, const char*>> cases{
      {0, "> 1 minute"},           {-59, "< 1 minute ago"},
      {-60, "< 30 minutes ago"},   {-1799, "< 30 minutes ago"},
      {-1800, "< 1 hour ago"},     {-3600, "< 6 hours ago"},
      {-21600, "< 12 hours ago"},  {-43200, "< 1 day ago"},
      {-86400, "< 2 days ago"},    {-172800, "< 5 days ago"},
      {-432000, "< 1 week ago"},   {-604800, "< 2 weeks ago"},
      {-1209600, "< 1 month ago"}, {-2678400, "< 3 months ago"},
      {-8035200, "< 1 year ago"},  {-3 * 365 * 86400LL, "< 1 year ago"},
      {59, "> 1 minute"},          {60, "> 30 minutes"},
      {1800, "> 1 hour"},          {3600, "> 6 hours"},
      {21600, "> 12 hours"},       {43200, "> 1 day"},
      {86400, "> 2 days"},         {172800, "> 5 days"},
      {432000, "> 1 week"},        {604800, "> 2 week"},
      {1209600, "> 1 month"},      {2678400, "> 3 month"},
      {8035200, "> 1 year"},
  };
  for (const auto& [offset, text] : cases)
    EXPECT_EQ(util::humanizeDate(kNow.addSecs(offset), QStringLiteral("?")),
              QString::fromLatin1(text))
        << offset;
}

// Only a QDateTime is humanized. A string that looks like a date is not parsed, and a bare QDate
// gives the fallback too.
TEST(HumanizeDate, NonDateGivesTheFallback) {
  FixedClock clock(kNow);
  for (const QVariant& value :
       {QVariant(QStringLiteral("2023/06/14")), QVariant(), QVariant(5), QVariant(kNow.date())})
    EXPECT_EQ(util::humanizeDate(value, QStringLiteral("n/a")), QStringLiteral("n/a"));
}

}  // namespace
