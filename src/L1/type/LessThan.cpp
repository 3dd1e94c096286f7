/*
 * Orders two values for sorting, with the left value alone choosing how both are compared.
 */
#include "type/LessThan.h"

#include <QDateTime>
#include <QTime>

namespace type {

bool lessThan(const QVariant& left, const QVariant& right) {
  switch (left.typeId()) {
    case QMetaType::QTime:
      return left.toTime() < right.toTime();
    case QMetaType::QDateTime:
      return left.toDateTime() < right.toDateTime();
    default:
      break;
  }
  bool number = false;
  const double leftNumber = left.toDouble(&number);
  // The texts "9" and "10" both convert, so 9 comes before 10; compared as texts, "10" would come
  // first.
  if (number) return leftNumber < right.toDouble();
  return left.toString() < right.toString();
}

}  // namespace type
