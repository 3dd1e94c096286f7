#pragma once

#include <QAbstractItemModel>
#include <memory>

#include "exception/MakeShared.h"
#include "model/KilnModel.h"

namespace model {

// The item model over a root item and its rows that every record model is: index arithmetic
// through KilnModel, the root's values as the horizontal header, and refills as one reset.
template <class Model, class Item>
class RecordModel : public QAbstractItemModel {
 public:
  const std::shared_ptr<Item>& rootItem() const { return _rootItem; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
    return _indexer->index(row, column, parent);
  }
  QModelIndex parent(const QModelIndex& index) const override { return _indexer->parent(index); }
  // Cells of one row share the row item: a proxy's sort asks for them per comparison, and the
  // base would find the parent's index first.
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override {
    if (!index.isValid() || row != index.row())
      return QAbstractItemModel::sibling(row, column, index);
    if (column == index.column()) return index;
    const Item* parent = KilnModel<Model, Item>::rowItem(index)->heldBy();
    if (!parent || column < 0 || column >= parent->columnCount()) return {};
    return createIndex(row, column, index.internalPointer());
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return _indexer->rowCount(parent);
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return _indexer->columnCount(parent);
  }
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override {
    return _indexer->headerData(section, orientation, role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
  }
  // Display and edit roles give the cell.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    return _indexer->plainData(index, role);
  }

  // Reads the rows again (the model's setupModelData) inside one reset.
  void update() {
    refill([this] { static_cast<Model*>(this)->setupModelData(_rootItem); });
  }

 protected:
  // `self` is the model being made; the root holds the column titles.
  RecordModel(const Model* self, std::shared_ptr<Item> root, QObject* parent)
      : QAbstractItemModel(parent),
        _indexer(exception::makeShared<KilnModel<Model, Item>>(self)),
        _rootItem(std::move(root)) {}

  // Replaces every row inside one model reset; `fill` appends the new rows to the root.
  template <class Fill>
  void refill(Fill fill) {
    beginResetModel();
    _rootItem->clear();
    fill();
    endResetModel();
  }

  std::shared_ptr<KilnModel<Model, Item>> _indexer;

 private:
  friend class KilnModel<Model, Item>;

  std::shared_ptr<Item> _rootItem;
};

}  // namespace model
