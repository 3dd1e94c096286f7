#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>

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

  void setNumericalSorting(int column);
  void setDotNumericalSorting(int column);
  bool filterOnColumns(int sourceRow, const QModelIndex& sourceParent) const;

 public slots:
  void rebuildColumnNames();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  // The search compiled for the current pattern, compiled again when the pattern changed.
  const filter::Search& search() const;

  QList<int> _columns;
  QMap<QString, int> _columnNames;
  QList<int> _numericalColumns;
  QList<int> _dotNumericalColumns;
  mutable QString _compiledPattern;
  mutable bool _compiled = false;
  mutable filter::Search _search;
};

}  // namespace model
