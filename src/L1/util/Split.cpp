/*
 * Cuts a list by stepping a start index: 5 values at size 2 give 2, 2 and 1.
 */
#include "util/Split.h"

namespace util {

QList<QList<QVariant>> split(const QList<QVariant>& list, int size) {
  QList<QList<QVariant>> pieces;
  // A step of 0 would never end the loop.
  if (size < 1) return pieces;
  for (qsizetype start = 0; start < list.size(); start += size)
    pieces.append(list.mid(start, size));
  return pieces;
}

}  // namespace util
