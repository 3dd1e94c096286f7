#pragma once

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QStringList>
#include <QTreeView>

namespace kilntest {

// Selects the rows whose first column shows the names, one after the other in that order, as
// clicks with Ctrl do; the selection before is cleared.
inline void selectNamedRows(QTreeView* tree, const QStringList& names) {
  tree->clearSelection();
  for (const QString& name : names) {
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                       name, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    tree->selectionModel()->select(found.first(),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

}  // namespace kilntest
