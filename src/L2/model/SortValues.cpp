#include "model/SortValues.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace model {
namespace {

template <typename T>
int threeWay(const T& l, const T& r) {
  return l < r ? -1 : (r < l ? 1 : 0);
}

// Digit runs of any length compared as the numbers they write.
int compareDigits(QStringView l, QStringView r) {
  while (l.size() > 1 && l.front() == u'0') l = l.mid(1);
  while (r.size() > 1 && r.front() == u'0') r = r.mid(1);
  if (l.size() != r.size()) return threeWay(l.size(), r.size());
  return l.compare(r, Qt::CaseSensitive);
}

std::optional<double> numberOf(const QString& text) {
  static const QRegularExpression firstNumber(QStringLiteral("\\d+(?:\\.\\d+)?"));
  bool ok = false;
  double number = text.toDouble(&ok);
  if (!ok) {
    const QRegularExpressionMatch match = firstNumber.match(text);
    if (match.hasMatch()) number = match.capturedView(0).toDouble(&ok);
  }
  if (!ok || std::isnan(number)) return std::nullopt;
  return number;
}

// The two runs of "12-3", or the one run of "12" with no second.
struct Pair {
  QString first;
  QString second;
  bool hasSecond = false;
};

std::optional<Pair> pairOf(const QString& text) {
  static const QRegularExpression pair(QStringLiteral("^(\\d+)(?:\\D+(\\d+))?$"));
  const QRegularExpressionMatch match = pair.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return Pair{match.captured(1), match.captured(2), match.hasCaptured(2)};
}

int compareByRule(const QString& l, const QString& r, SortRule rule) {
  if (rule == SortRule::Numerical) {
    const auto ln = numberOf(l);
    const auto rn = numberOf(r);
    if (ln && rn) return threeWay(*ln, *rn);
    if (ln || rn) return ln ? -1 : 1;
  } else if (rule == SortRule::DotNumerical) {
    const auto lp = pairOf(l);
    const auto rp = pairOf(r);
    if (lp && rp) {
      if (const int first = compareDigits(lp->first, rp->first)) return first;
      if (lp->hasSecond != rp->hasSecond) return lp->hasSecond ? 1 : -1;
      return compareDigits(lp->second, rp->second);
    }
    if (lp || rp) return lp ? -1 : 1;
  }
  return 0;
}

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// Integers that fit a qlonglong.

qint64 momentOf(const QVariant& value) {
  const QDateTime moment = value.toDateTime();
  return moment.isValid() ? moment.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

}  // namespace

int compareSortValues(const QVariant& left, const QVariant& right, SortRule rule) {
  const bool leftMoment = left.typeId() == QMetaType::QDateTime;
  const bool rightMoment = right.typeId() == QMetaType::QDateTime;
  if (leftMoment && rightMoment) return threeWay(momentOf(left), momentOf(right));
  if (leftMoment != rightMoment) return leftMoment ? -1 : 1;
  // Numbers held as numbers skip their texts, which would read as the same numbers; integers
  // are compared as they are, without a conversion.
  if (rule == SortRule::Numerical && isSortInteger(left) && isSortInteger(right)) {
    return threeWay(sortIntegerOf(left), sortIntegerOf(right));
  }
  if (rule == SortRule::Numerical && isNumber(left) && isNumber(right)) {
    const double l = left.toDouble();
    const double r = right.toDouble();
    if (!std::isnan(l) && !std::isnan(r) && l != r) return threeWay(l, r);
  }
  // Equal integers write equal texts: the tie the texts would give, under every rule.
  if (isSortInteger(left) && isSortInteger(right) && sortIntegerOf(left) == sortIntegerOf(right))
    return 0;
  const QString l = left.toString();
  const QString r = right.toString();
  if (const int byRule = compareByRule(l, r, rule)) return byRule;
  return QString::compare(l, r, Qt::CaseSensitive);
}

bool isSortInteger(const QVariant& value) {
  const int type = value.typeId();
  return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong;
}

// Read in place: a sort compares one column's integers a million times, and a conversion
// through the meta-type system costs more than the rest of a comparison.
qint64 sortIntegerOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
      return *static_cast<const int*>(value.constData());
    case QMetaType::UInt:
      return *static_cast<const uint*>(value.constData());
    default:
      return *static_cast<const qlonglong*>(value.constData());
  }
}

}  // namespace model
