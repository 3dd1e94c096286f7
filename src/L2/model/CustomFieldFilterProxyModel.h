#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>
#include <vector>

#include "model/filter/Search.h"

namespace model {

// Filters and sorts a plain record list for its view. The search is the pattern text of the
// base's filter expression (set with setFilterRegularExpression): terms of the filter language
// without OR clauses; free-text terms are wildcard patterns matched against whole cells of the
// filtered columns, then the parent row's text. Field terms can name filtered columns only.
class CustomFieldFilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  CustomFieldFilterProxyModel(const QList<int>& columns, QObject* parent = nullptr);
  ~CustomFieldFilterProxyModel() override;

  // Connects its sort-key bookkeeping ahead of the base's, so that keys are dropped before the
  // base sorts again on a change of the source.
  void setSourceModel(QAbstractItemModel* source) override;

  void setNumericalSorting(int column);
  void setDotNumericalSorting(int column);
  bool filterOnColumns(int sourceRow, const QModelIndex& sourceParent) const;

 public slots:
  void rebuildColumnNames();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  // The search compiled for the current pattern and the filter language of this moment.
  const filter::Search& search() const;

  // What a top-level source row sorts by, read once per change of the row: a sort compares each
  // row about log n times, and a cell read through the source costs far more than a comparison.
  struct SortKey {
    quintptr id = 0;  // the row's index's, once read
    bool read = false;
    bool parent = false;   // has children
    bool integer = false;  // the value is an integer, `number`
    qint64 number = 0;
    QVariant value;
  };
  // Reads the key of a top-level row into _sortKeys at its row; false for other rows.
  bool readTopLevelKey(const QModelIndex& index) const;
  void dropSortKeys();
  void dropSortKeys(const QModelIndex& topLeft, const QModelIndex& bottomRight);

  mutable std::vector<SortKey> _sortKeys;
  mutable int _sortKeysColumn = -1;
  QList<QMetaObject::Connection> _sortKeyConnections;

  QList<int> _columns;
  QMap<QString, int> _columnNames;
  QList<int> _numericalColumns;
  QList<int> _dotNumericalColumns;
  mutable QString _compiledPattern;
  mutable bool _compiled = false;
  mutable filter::Search _search;
};

}  // namespace model
