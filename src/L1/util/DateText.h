#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Texts of dates, times and durations in the lists, and the date search's reading of a text.
namespace util {

// Today's moments as "hh:mm:ss ap", the farm's zero time as "--", others with their date.
QString formatDateTimeWithSeconds(const QDateTime& moment);
// The same with today's date given, for many texts at once.
QString formatDateTimeWithSeconds(const QDateTime& moment, const QDate& today);
// "59s", "01:00", "100:00:00".
QString prettyPrintSecondsAsTime(const long long& seconds);
// The pretty form of a positive number of seconds, truncated to whole seconds; "--" otherwise.
QString durationText(double seconds);
// A date, a date and time, a month and day of this year or a time of today; invalid when the
// text is none of them.
QDateTime stringToDate(const QString& text);
// The age of a past moment ("< 1 hour ago") or the distance to a future one ("> 1 day"); the
// fallback when the value holds no date-time.
QString humanizeDate(const QVariant& value, const QString& fallback);

}  // namespace util
