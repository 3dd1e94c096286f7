/*
 * Narrows the base proxy's result by the worker's text, testing the base first so that a row it
 * rejects is never read here.
 */
#include "model/RunningInstanceFilterProxyModel.h"

namespace model {

bool RunningInstanceFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                       const QModelIndex& sourceParent) const {
  if (!CustomFieldFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) return false;
  // Column 2 holds the worker.
  const QString worker =
      sourceModel()->index(sourceRow, 2, sourceParent).data(Qt::DisplayRole).toString();
  return worker.contains(filterRegularExpression());
}

}  // namespace model
