#pragma once

#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>

#include "model/filter/Search.h"

namespace type {
class KilnItem;
}

namespace model {

class KilnItemCustomTreeProxyModel;

// Filters and sorts a list's grouping tree for its view: the search text in the filter language
// with OR clauses (free-text terms are regular expressions searched in the filter columns, then
// in the row's group key), the status buttons and one forced column value. Level rows always
// stay, also when none of their rows does, and keep the tree's order when sorting.
class CustomTreeFieldFilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  CustomTreeFieldFilterProxyModel(const QList<int>& filterColumns, QObject* parent = nullptr);
  ~CustomTreeFieldFilterProxyModel() override;

  // Only a KilnItemCustomTreeProxyModel; anything else is a fatal assertion.
  void setSourceModel(QAbstractItemModel* model) override;
  void setNumericalSorting(int column);
  // Split into clauses and terms at the separators of this moment; the terms are read with the
  // comparison codes of the moment each row is filtered.
  void setSearch(const QString& text);
  // An empty list switches the status filter off.
  void setStatuses(int column, const QList<QString>& statuses);
  // Column -1 switches the check off.
  void forceExcludeNotMatchedOnColumn(int column, const QVariant& value);

  const QList<QStringList>& orClauses() const;
  bool filterOnColumns(int sourceRow, const QModelIndex& sourceParent) const;

 public slots:
  void rebuildColumnNames();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 public:
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

 private:
  // Whether any row can fail the filter.
  bool filtering() const;

 private:
  // The tree's indexes point at their nodes (what its dataFast reads): one node gives every
  // column of a row, without an index per cell.
  static const type::KilnItem* nodeOf(const QModelIndex& index);
  const type::KilnItem* nodeAt(int sourceRow, const QModelIndex& sourceParent) const;
  static bool isLevelRow(const type::KilnItem& node);
  // The values of an index the source does not have: all empty.
  static const type::KilnItem& emptyNode();
  bool matches(const type::KilnItem& node, const QModelIndex& sourceParent) const;
  void compile() const;
  // The clauses compiled for the filter language of this moment.
  const filter::Search& search() const;

  QList<int> _numericalColumns;
  QMap<QString, int> _columnNames;
  QList<int> _filterColumns;
  KilnItemCustomTreeProxyModel* _treeModel = nullptr;
  QList<QStringList> _orClauses;
  mutable filter::Search _search;
  QVariant _forcedValue;
  QStringList _statuses;
  int _statusColumn = -1;
  int _forcedColumn = -1;
};

}  // namespace model
