/*
 * Orders group names by working out one sort value per name and stable-sorting on it. Each public
 * function hands out a reference to one function object that lives until the program ends; the
 * default returns its input, and the others run sortedBy with a value function and a comparison.
 * Names that tie keep their incoming order, so the ascending text order the callers supply settles
 * ties.
 */
#include "model/LevelOrderFunctions.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "type/LessThan.h"

namespace model {
namespace {

// Sorts a copy of the names by a value worked out once per name. Stable, so names of one value
// keep the order they came in.
template <typename Value, typename Less>
QList<QVariant> sortedBy(const QList<QVariant>& names, Value value, Less less) {
  using Entry = std::pair<decltype(value(QVariant())), QVariant>;
  std::vector<Entry> entries;
  entries.reserve(names.size());
  for (const QVariant& name : names) entries.emplace_back(value(name), name);
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return less(a.first, b.first); });
  QList<QVariant> sorted;
  sorted.reserve(names.size());
  for (auto& entry : entries) sorted.append(std::move(entry.second));
  return sorted;
}

// Text that is no integer gives 0, which puts it ahead of positive numbers when ascending and
// behind them when descending.
int integerOf(const QVariant& name) {
  return name.toInt();
}

// "12000-12999" has its dash at 5, so the first five characters give 12000. Text without a dash is
// read whole; a leading dash leaves nothing to read and gives 0.
int dashedIntegerOf(const QVariant& name) {
  const QString text = name.toString();
  const qsizetype dash = text.indexOf(QLatin1Char('-'));
  bool ok = false;
  const int value = QStringView(text).left(dash < 0 ? text.size() : dash).toInt(&ok, 10);
  return ok ? value : 0;
}

// A relative-time text as the order reads it.
struct Span {
  QVariant name;
  qint64 seconds = 0;
  bool notYet = false;
  bool matched = false;
};

Span spanOf(const QVariant& name) {
  // One word, a number, then a unit: "> 2 hours" captures 2 and "hours", giving 7200 seconds.
  static const QRegularExpression shape(QStringLiteral("^\\S+\\s+(\\d+)\\s+(\\S+).*$"));
  // A month counts as 31 days and a year as twelve such months, so "12 months" and "1 year" tie.
  static const QHash<QString, qint64> units{
      {QStringLiteral("minute"), 60},     {QStringLiteral("minutes"), 60},
      {QStringLiteral("hour"), 3600},     {QStringLiteral("hours"), 3600},
      {QStringLiteral("day"), 86400},     {QStringLiteral("days"), 86400},
      {QStringLiteral("week"), 604800},   {QStringLiteral("weeks"), 604800},
      {QStringLiteral("month"), 2678400}, {QStringLiteral("months"), 2678400},
      {QStringLiteral("year"), 32140800}, {QStringLiteral("years"), 32140800},
  };
  Span span;
  span.name = name;
  const QString text = name.toString();
  span.notYet = text == QLatin1String("Not yet");
  const QRegularExpressionMatch match = shape.match(text);
  if (match.hasMatch()) {
    span.matched = true;
    bool ok = false;
    const int count = match.capturedView(1).toInt(&ok, 10);
    // An unknown unit or a count too large for an int gives 0 seconds but stays matched, so it
    // sorts before the longer spans.
    span.seconds = (ok ? count : 0) * units.value(match.captured(2), 0);
  }
  return span;
}

// "Not yet" before everything else (and not before itself, so the order stays strict).
bool spanLess(const Span& a, const Span& b) {
  if (a.notYet) return !b.notYet;
  if (b.notYet) return false;
  // Only the span counts here: "< 1 minute ago" and "> 1 minute" are both 60 and tie.
  if (a.matched && b.matched) return a.seconds < b.seconds;
  return type::lessThan(a.name, b.name);
}

}  // namespace

const LevelOrderFunction& defaultLevelOrderFunction() {
  static const LevelOrderFunction order = [](const QList<QVariant>& names) { return names; };
  return order;
}

const LevelOrderFunction& integerLevelOrderFunction() {
  static const LevelOrderFunction order = [](const QList<QVariant>& names) {
    return sortedBy(names, integerOf, std::less<int>());
  };
  return order;
}

const LevelOrderFunction& reverseIntegerLevelOrderFunction() {
  static const LevelOrderFunction order = [](const QList<QVariant>& names) {
    return sortedBy(names, integerOf, std::greater<int>());
  };
  return order;
}

// Descending order comes from the comparison, not from reversing the result, so tied names are not
// turned round.
const LevelOrderFunction& reverseDashedIntegerLevelOrderFunction() {
  static const LevelOrderFunction order = [](const QList<QVariant>& names) {
    return sortedBy(names, dashedIntegerOf, std::greater<int>());
  };
  return order;
}

const LevelOrderFunction& humanizedTimeLevelOrderFunction() {
  static const LevelOrderFunction order = [](const QList<QVariant>& names) {
    return sortedBy(names, spanOf, spanLess);
  };
  return order;
}

}  // namespace model
