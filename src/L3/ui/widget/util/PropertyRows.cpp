/*
 * Flattens a map into a list of pairs; QMap iterates in ascending key order, so no sorting is
 * needed.
 */
#include "ui/widget/util/PropertyRows.h"

namespace ui::widget {

QList<QPair<QString, QString>> propertyRowsFromMap(const QMap<QString, QString>& map) {
  QList<QPair<QString, QString>> rows;
  rows.reserve(map.size());
  for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
    rows.append({entry.key(), entry.value()});
  return rows;
}

}  // namespace ui::widget
