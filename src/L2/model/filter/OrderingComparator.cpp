#include "model/filter/OrderingComparator.h"

#include <QDate>
#include <QDateTime>

#include "model/filter/DateCache.h"

namespace model::filter {
namespace {

using Order = OrderingComparator::Order;

// The configuration key whose text selects the order.
QString codeOf(Order order) {
  switch (order) {
    case Order::Less:
      return QStringLiteral("UI_FILTER_COLUMN_LESS_THAN");
    case Order::LessOrEqual:
      return QStringLiteral("UI_FILTER_COLUMN_LESS_OR_EQUAL_TO");
    case Order::Greater:
      return QStringLiteral("UI_FILTER_COLUMN_GREATER_THAN");
    case Order::GreaterOrEqual:
      return QStringLiteral("UI_FILTER_COLUMN_GREATER_OR_EQUAL_TO");
  }
  return QString();
}

// Only where the day's end is the day's bound from the side compared: after it, or up to it.
bool endsTheDay(Order order) {
  return order == Order::Greater || order == Order::LessOrEqual;
}

bool isBareDay(const QString& text) {
  const QString lower = text.toLower();
  return QDate::fromString(lower, QStringLiteral("MM/dd")).isValid() ||
         QDate::fromString(lower, QStringLiteral("yyyy/MM/dd")).isValid();
}

template <typename T>
bool holds(Order order, const T& l, const T& r) {
  switch (order) {
    case Order::Less:
      return l < r;
    case Order::LessOrEqual:
      return l <= r;
    case Order::Greater:
      return l > r;
    case Order::GreaterOrEqual:
      return l >= r;
  }
  return false;
}

}  // namespace

OrderingComparator::OrderingComparator(Order order) : Comparator(codeOf(order)), _order(order) {}

Matcher OrderingComparator::bind(const QString& rhs) const {
  const bool endOfDay = endsTheDay(_order) && isBareDay(rhs);
  bool rhsIsNumber = false;
  const float rhsNumber = rhs.toFloat(&rhsIsNumber);
  return [order = _order, rhs, endOfDay, rhsIsNumber, rhsNumber](const QString& lhs) {
    // Looked up at each comparison like the row's value: a time of day names today.
    QDateTime rhsMoment = DateCache::getDateTime(rhs);
    if (rhsMoment.isValid()) {
      const QDateTime lhsMoment = DateCache::getDateTime(lhs);
      if (lhsMoment.isValid()) {
        if (endOfDay) rhsMoment.setTime(QTime(23, 59, 59, 999));
        return holds(order, lhsMoment, rhsMoment);
      }
    }
    if (rhsIsNumber) {
      bool lhsIsNumber = false;
      const float lhsNumber = lhs.toFloat(&lhsIsNumber);
      if (lhsIsNumber) return holds(order, lhsNumber, rhsNumber);
    }
    return holds(order, QString::compare(lhs, rhs, Qt::CaseSensitive), 0);
  };
}

}  // namespace model::filter
