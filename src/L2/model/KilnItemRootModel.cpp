/*
 * Serves the columns and the header from the root node: header texts are its cells, and its cell
 * count is the model's column count. Without a root the count is 0, the header is empty and
 * changes are refused. The static helpers turn batch rows into item values; makeRow builds on
 * applyRow, so new and known rows are filled the same way.
 */
#include "model/KilnItemRootModel.h"

#include "config/Constants.h"
#include "exception/MakeShared.h"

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
  // Comes after endRemoveColumns because the subclass's removeRows announces a change of its own,
  // and the two must not nest.
  if (_root->columnCount() == 0 && _root->childCount() > 0) removeRows(0, _root->childCount());
  return true;
}

const QList<int>& KilnItemRootModel::shownRoles() {
  static const QList<int> roles{Qt::DisplayRole, Qt::EditRole};
  return roles;
}

void KilnItemRootModel::applyRow(type::KilnItem& item, const type::KilnItemData& row, int columns) {
  // Stopping at the first column outside the model relies on ascending keys: with 3 columns and
  // cells 0, 2 and 5, cells 0 and 2 are written. Cells the batch row lacks are not touched by this
  // loop.
  for (auto cell = row.columns.cbegin(); cell != row.columns.cend() && cell.key() < columns;
       ++cell) {
    item.setData(cell.key(), cell.value());
  }
  item.setElement(row.element);
}

QString KilnItemRootModel::idText(const QVariant& value) {
  // Job ids, read for every row of a load or a push: written directly, without a conversion
  // through the meta-type system.
  if (value.typeId() == QMetaType::Int) {
    // The cast holds because the type was just checked. The number 42 and the text "42" give the
    // same id.
    return QString::number(*static_cast<const int*>(value.constData()));
  }
  return value.toString();
}

QString KilnItemRootModel::mainText(const type::KilnItemData& row) {
  // A row without this cell yields an empty text, which makes KilnItemModel::update skip it.
  const auto cell = row.columns.constFind(config::constants::genericListMainColumn);
  return cell == row.columns.cend() ? QString() : idText(*cell);
}

std::shared_ptr<type::KilnItem> KilnItemRootModel::makeRow(const type::KilnItemData& row,
                                                           int columns) {
  // The item gets its full width of invalid values first, so it has every column even where the
  // batch row brings no cell.
  auto item = exception::makeShared<type::KilnItem>(QList<QVariant>(columns), nullptr);
  applyRow(*item, row, columns);
  return item;
}

Qt::ItemFlags KilnItemRootModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

}  // namespace model
