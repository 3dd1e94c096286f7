#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QModelIndex>
#include <QVariant>
#include <memory>

#include "exception/EbzAssert.h"
#include "model/JobStatusColor.h"

namespace model {

// Index arithmetic shared by the record models. The model exposes `rootItem()` and makes this
// class its friend, so that it can make indexes; an index's internal pointer is its row item.
template <class Model, class Item>
class KilnModel {
 public:
  explicit KilnModel(const Model* model) : itemModel(model) {
    EBZ_ASSERT(model, QStringLiteral("Invalid model"));
  }

  // The row item behind a valid index.
  static std::shared_ptr<Item> item(const QModelIndex& index) {
    return static_cast<Item*>(index.internalPointer())->shared_from_this();
  }
  // The same without a reference of its own, for the calls a view or proxy makes per cell.
  static Item* rowItem(const QModelIndex& index) {
    return static_cast<Item*>(index.internalPointer());
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const {
    // As hasIndex, without its virtual calls: a sorting proxy asks for two indexes per comparison.
    if (row < 0 || column < 0 || parent.column() > 0) return {};
    Item* parentItem = parent.isValid() ? rowItem(parent) : root().get();
    if (row >= parentItem->childCount() || column >= parentItem->columnCount()) return {};
    const std::shared_ptr<Item>& child = parentItem->child(row);
    return child ? itemModel->createIndex(row, column, child.get()) : QModelIndex();
  }

  QModelIndex parent(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    Item* parentItem = rowItem(index)->heldBy();
    if (!parentItem || parentItem == root().get()) return {};
    return itemModel->createIndex(parentItem->row(), 0, parentItem);
  }

  int rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return parent.isValid() ? rowItem(parent)->childCount() : root()->childCount();
  }

  int columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? rowItem(parent)->columnCount() : root()->columnCount();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return root()->data(section);
  }

  // Display and edit roles give the cell; the background of every cell is its row's job status
  // colour, read from the status column.
  QVariant coloredData(const QModelIndex& index, int role, int statusColumn) const {
    if (!index.isValid()) return {};
    switch (role) {
      case Qt::BackgroundRole:
        return jobStatusColor(rowItem(index)->data(statusColumn).toString());
      case Qt::DisplayRole:
      case Qt::EditRole:
        return rowItem(index)->data(index.column());
      default:
        return {};
    }
  }

  // Display and edit roles only.
  QVariant plainData(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return rowItem(index)->data(index.column());
  }

  const Model* itemModel;

 private:
  const std::shared_ptr<Item>& root() const { return itemModel->rootItem(); }
};

}  // namespace model
