#pragma once

#include <QList>
#include <QSortFilterProxyModel>

namespace model {

// Stands in until its own work lands: only what the main window's form needs of it.
class CustomFieldFilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  CustomFieldFilterProxyModel(const QList<int>& columns, QObject* parent)
      : QSortFilterProxyModel(parent), _columns(columns) {}
  const QList<int>& columns() const { return _columns; }

 private:
  QList<int> _columns;
};

}  // namespace model
