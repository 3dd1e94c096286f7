#pragma once

#include <QAbstractItemModel>
#include <memory>

#include "type/KilnItem.h"
#include "type/KilnItemData.h"

namespace model {

// What the flat list and the grouping tree share: a root node whose values are the header and
// whose columns are the model's, changed through the root for every node below it.
class KilnItemRootModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  using QAbstractItemModel::QAbstractItemModel;

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Horizontal, Edit role only.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  bool insertColumns(int position, int count, const QModelIndex& parent = QModelIndex()) override;
  // Taking the last column takes every row too.
  bool removeColumns(int position, int count, const QModelIndex& parent = QModelIndex()) override;
  // Editable, as the lists let plug-ins write cells.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A main column's value as the text by which both lists know a row.
  static QString idText(const QVariant& value);

 protected:
  // The roles a change of a cell's value concerns.
  static const QList<int>& shownRoles();
  // A batch row's values of the first `columns` columns, then its record, which refreshes a job's
  // derived columns and so comes last.
  static void applyRow(type::KilnItem& item, const type::KilnItemData& row, int columns);
  // The idText of a batch row's main column; empty without one.
  static QString mainText(const type::KilnItemData& row);
  // A row item made from a batch row, without parent. Values go in after construction: a node
  // made with values in hand would take a row with an empty second column for a grouping level.
  static std::shared_ptr<type::KilnItem> makeRow(const type::KilnItemData& row, int columns);

  type::KilnItem* itemOf(const QModelIndex& index) const {
    return static_cast<type::KilnItem*>(index.internalPointer());
  }

  // None in a tree that has not been built yet.
  std::shared_ptr<type::KilnItem> _root;
};

}  // namespace model
