#pragma once

#include <QAbstractItemModel>
#include <memory>

#include "type/KilnItem.h"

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

 protected:
  type::KilnItem* itemOf(const QModelIndex& index) const {
    return static_cast<type::KilnItem*>(index.internalPointer());
  }

  // None in a tree that has not been built yet.
  std::shared_ptr<type::KilnItem> _root;
};

}  // namespace model
