/*
 * Turns moments and spans of seconds into list texts, and typed text back into a moment. What
 * counts as today or as an age comes from Clock::now(), so the same moment can read differently
 * later; the overload taking today spares a clock call for each text. Parsing tries its forms in a
 * fixed order and takes the first valid one.
 */
#include "util/DateText.h"

#include <array>

#include "config/Constants.h"
#include "util/Clock.h"

namespace util {

QString formatDateTimeWithSeconds(const QDateTime& moment) {
  return formatDateTimeWithSeconds(moment, Clock::now().date());
}

// Today is tested first, so a moment of today shows as a time even if it equals the zero offset.
QString formatDateTimeWithSeconds(const QDateTime& moment, const QDate& today) {
  if (moment.date() == today) return moment.time().toString(QStringLiteral("hh:mm:ss ap"));
  if (moment.toSecsSinceEpoch() == config::constants::kilnEpochOffset) return QStringLiteral("--");
  return moment.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss ap"));
}

// Hours are not folded into days, and two digits is only a minimum width: 3725 gives 3725 / 3600 =
// 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05".
QString prettyPrintSecondsAsTime(const long long& seconds) {
  if (seconds < 60) return QStringLiteral("%1s").arg(seconds);
  const auto two = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (seconds < 3600) return QStringLiteral("%1:%2").arg(two(seconds / 60), two(seconds % 60));
  return QStringLiteral("%1:%2:%3")
      .arg(two(seconds / 3600), two(seconds / 60 % 60), two(seconds % 60));
}

QDateTime stringToDate(const QString& text) {
  QString t = text.toLower();
  // The forms below have a blank before am or pm, so "3:05pm" is first made "3:05 pm".
  if (!t.contains(QLatin1String(" am"))) t.replace(QLatin1String("am"), QLatin1String(" am"));
  if (!t.contains(QLatin1String(" pm"))) t.replace(QLatin1String("pm"), QLatin1String(" pm"));

  QDateTime moment = QDateTime::fromString(t, QStringLiteral("yyyy/MM/dd hh:mm:ss ap"));
  if (moment.isValid()) return moment;
  for (const QString& form : {QStringLiteral("yyyy/MM/dd"), QStringLiteral("yy/MM/dd")}) {
    const QDate date = QDate::fromString(t, form);
    if (date.isValid()) return QDateTime(date, QTime(0, 0));
  }
  // A month and day is checked against the year it is given, so 02/29 counts in leap years.
  const QDate today = Clock::now().date();
  const QDate day = QDate::fromString(QStringLiteral("%1/%2").arg(QString::number(today.year()), t),
                                      QStringLiteral("yyyy/MM/dd"));
  if (day.isValid()) return QDateTime(day, QTime(0, 0));
  for (const char* form : {"hh:mm:ss ap", "h:mm:ss ap", "hh:mm ap", "h:mm ap", "hh ap", "h ap"}) {
    const QTime time = QTime::fromString(t, QLatin1String(form));
    if (time.isValid()) return QDateTime(today, time);
  }
  return QDateTime();
}

QString humanizeDate(const QVariant& value, const QString& fallback) {
  if (value.typeId() != QMetaType::QDateTime) return fallback;
  struct Bound {
    qint64 below;
    const char* past;
    const char* future;
  };
  static constexpr std::array<Bound, 12> bounds{{
      {60, "< 1 minute ago", "> 1 minute"},
      {1800, "< 30 minutes ago", "> 30 minutes"},
      {3600, "< 1 hour ago", "> 1 hour"},
      {21600, "< 6 hours ago", "> 6 hours"},
      {43200, "< 12 hours ago", "> 12 hours"},
      {86400, "< 1 day ago", "> 1 day"},
      {172800, "< 2 days ago", "> 2 days"},
      {432000, "< 5 days ago", "> 5 days"},
      {604800, "< 1 week ago", "> 1 week"},
      {1209600, "< 2 weeks ago", "> 2 week"},
      {2678400, "< 1 month ago", "> 1 month"},
      {8035200, "< 3 months ago", "> 3 month"},
  }};
  const qint64 now = Clock::now().toSecsSinceEpoch();
  const qint64 then = value.toDateTime().toSecsSinceEpoch();
  const bool past = then < now;
  const qint64 distance = past ? now - then : then - now;
  // The limits ascend, so the first one above the distance is the tightest: 7200 seconds past
  // fails 3600 and meets 21600, giving "< 6 hours ago". A distance equal to a limit moves on to
  // the next.
  for (const Bound& bound : bounds) {
    if (distance < bound.below) return QString::fromLatin1(past ? bound.past : bound.future);
  }
  return QString::fromLatin1(past ? "< 1 year ago" : "> 1 year");
}

// The test comes before truncation, so 0.5 gives "0s"; NaN fails it and gives "--".
QString durationText(double seconds) {
  return seconds > 0 ? prettyPrintSecondsAsTime(static_cast<long long>(seconds))
                     : QStringLiteral("--");
}

}  // namespace util
