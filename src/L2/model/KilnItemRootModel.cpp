#include "model/KilnItemRootModel.h"

namespace model {

int KilnItemRootModel::columnCount(const QModelIndex&) const {
  return _root ? _root->columnCount() : 0;
}

QVariant KilnItemRootModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!_root || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return _root->data(section);
}

bool KilnItemRootModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role) {
  if (!_root || role != Qt::EditRole || orientation != Qt::Horizontal) return false;
  if (!_root->setData(section, value)) return false;
  emit headerDataChanged(Qt::Horizontal, section, section);
  return true;
}

bool KilnItemRootModel::insertColumns(int position, int count, const QModelIndex& parent) {
  if (!_root || parent.isValid() || count < 1 || position < 0 || position > _root->columnCount()) {
    return false;
  }
  beginInsertColumns(parent, position, position + count - 1);
  _root->insertColumns(position, count);
  endInsertColumns();
  return true;
}

bool KilnItemRootModel::removeColumns(int position, int count, const QModelIndex& parent) {
  if (!_root || parent.isValid() || count < 1 || position < 0 ||
      position + count > _root->columnCount()) {
    return false;
  }
  beginRemoveColumns(parent, position, position + count - 1);
  _root->removeColumns(position, count);
  endRemoveColumns();
  if (_root->columnCount() == 0 && _root->childCount() > 0) removeRows(0, _root->childCount());
  return true;
}

Qt::ItemFlags KilnItemRootModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

}  // namespace model
