#include "model/filter/OrderingComparator.h"

#include <QDate>
#include <QDateTime>

#include "model/filter/DateCache.h"

namespace model::filter {
namespace {

bool isBareDay(const QString& text) {
  const QString lower = text.toLower();
  return QDate::fromString(lower, QStringLiteral("MM/dd")).isValid() ||
         QDate::fromString(lower, QStringLiteral("yyyy/MM/dd")).isValid();
}

template <typename T>
bool holds(OrderingComparator::Relation relation, const T& l, const T& r) {
  switch (relation) {
    case OrderingComparator::Relation::Less:
      return l < r;
    case OrderingComparator::Relation::LessOrEqual:
      return l <= r;
    case OrderingComparator::Relation::Greater:
      return l > r;
    case OrderingComparator::Relation::GreaterOrEqual:
      return l >= r;
  }
  return false;
}

}  // namespace

OrderingComparator::OrderingComparator(const QString& code, Relation relation, bool endOfDay)
    : Comparator(code), _relation(relation), _endOfDay(endOfDay) {}

Matcher OrderingComparator::bind(const QString& rhs) const {
  const bool endOfDay = _endOfDay && isBareDay(rhs);
  bool rhsIsNumber = false;
  const float rhsNumber = rhs.toFloat(&rhsIsNumber);
  return [relation = _relation, rhs, endOfDay, rhsIsNumber, rhsNumber](const QString& lhs) {
    // Looked up at each comparison like the row's value: a time of day names today.
    QDateTime rhsMoment = DateCache::getDateTime(rhs);
    if (rhsMoment.isValid()) {
      const QDateTime lhsMoment = DateCache::getDateTime(lhs);
      if (lhsMoment.isValid()) {
        if (endOfDay) rhsMoment.setTime(QTime(23, 59, 59, 999));
        return holds(relation, lhsMoment, rhsMoment);
      }
    }
    if (rhsIsNumber) {
      bool lhsIsNumber = false;
      const float lhsNumber = lhs.toFloat(&lhsIsNumber);
      if (lhsIsNumber) return holds(relation, lhsNumber, rhsNumber);
    }
    return holds(relation, QString::compare(lhs, rhs, Qt::CaseSensitive), 0);
  };
}

}  // namespace model::filter
