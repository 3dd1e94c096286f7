/*
 * Keeps row items as the root's children, together with a two-way index between keys and row
 * numbers. The key list holds one entry per row, empty for a keyless one, while the hash holds
 * non-empty keys only, so both must change along with the children. A batch looks its keys up in
 * the hash, rewrites the rows it finds and appends the rest; removals go from ids or positions to
 * rows. After rows shift, renumberFrom brings the hash back in line with the list.
 */
#include "model/KilnItemModel.h"

#include <QDebug>
#include <algorithm>

#include "config/Constants.h"
#include "exception/MakeShared.h"

namespace model {

KilnItemModel::KilnItemModel(const QList<QString>& columnNames, QObject* parent)
    : KilnItemRootModel(parent),
      _background([](const std::shared_ptr<type::KilnItem>&) { return QVariant(); }) {
  QList<QVariant> header;
  header.reserve(columnNames.size());
  for (const QString& name : columnNames) header.append(name);
  _root = exception::makeShared<type::KilnItem>(header, nullptr);
}

void KilnItemModel::update(const type::UpdateDetail& detail) {
  const int columns = _root->columnCount();
  QList<type::KilnItemModelData::const_iterator> fresh;
  for (auto it = detail.details().cbegin(); it != detail.details().cend(); ++it) {
    const QString inner = mainText(*it);
    // An empty key stands for a keyless row, so it must not enter the hash. The main column needs
    // a text too, though the row is filed under the outer key.
    if (it.key().isEmpty() || inner.isEmpty()) {
      qWarning() << "KilnItemModel::update: skipping item with empty id (outer:" << it.key()
                 << ", inner:" << inner << ")";
      continue;
    }
    const auto known = _rowOfKey.constFind(it.key());
    if (known == _rowOfKey.cend()) {
      fresh.append(it);
      continue;
    }
    const int row = *known;
    applyRow(*_root->child(row), *it, columns);
    // Without columns the record is still stored, but columns - 1 would be no valid column for the
    // signal.
    if (columns > 0) {
      emit dataChanged(createIndex(row, 0, _root->child(row).get()),
                       createIndex(row, columns - 1, _root->child(row).get()), shownRoles());
    }
  }
  if (fresh.isEmpty()) return;

  const int first = _root->childCount();
  beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
  _keyOfRow.reserve(first + fresh.size());
  _rowOfKey.reserve(first + fresh.size());
  for (const auto& it : fresh) {
    _root->appendChild(makeRow(*it, columns));
    // The list's size before the append is the new row's number: with 3 rows present, the first
    // new key gets 3 and the next 4.
    _rowOfKey.insert(it.key(), int(_keyOfRow.size()));
    _keyOfRow.append(it.key());
  }
  endInsertRows();
}

void KilnItemModel::removeIds(const QList<QVariant>& ids) {
  QList<int> rows;
  for (const QVariant& id : ids) {
    const auto known = _rowOfKey.constFind(id.toString());
    if (known != _rowOfKey.cend()) rows.append(*known);
  }
  if (rows.isEmpty()) return;
  std::sort(rows.begin(), rows.end());
  // A repeated id would otherwise split a run and remove the same position twice, taking a
  // neighbour with it.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  // Runs of neighbouring rows, last run first, so the rows of the runs still to go stay put.
  for (qsizetype end = rows.size(); end > 0;) {
    qsizetype start = end - 1;
    while (start > 0 && rows[start - 1] == rows[start] - 1) --start;
    // For rows 1, 2 and 5 the first pass takes 5 alone; the second has first = 1 and count = 2.
    const int first = rows[start];
    const int count = rows[end - 1] - first + 1;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    for (int row = first; row < first + count; ++row) _rowOfKey.remove(_keyOfRow[row]);
    _keyOfRow.remove(first, count);
    _root->removeChildren(first, count);
    endRemoveRows();
    end = start;
  }
  // Rows before the lowest removed one kept their numbers, so a single pass from there corrects
  // the rest.
  renumberFrom(rows.first());
  shrinkAfterRemovals();
}

void KilnItemModel::shrinkAfterRemovals() {
  // A list that lost most of its rows gives back the room they took.
  const qsizetype rows = _keyOfRow.size();
  // With room for 100 keys, 25 rows keep it and 24 give it back.
  if (rows >= _keyOfRow.capacity() / 4) return;
  _keyOfRow.squeeze();
  _rowOfKey.squeeze();
  _root->squeezeChildren();
}

QList<std::shared_ptr<type::KilnItem>> KilnItemModel::items() const {
  return _root->children();
}

void KilnItemModel::renumberFrom(int from) {
  for (int row = from; row < _keyOfRow.size(); ++row) {
    // Keyless rows are skipped, or they would all share one hash entry under the empty text.
    if (!_keyOfRow[row].isEmpty()) _rowOfKey[_keyOfRow[row]] = row;
  }
}

QModelIndex KilnItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || column >= _root->columnCount()) return {};
  const auto item = _root->child(row);
  return item ? createIndex(row, column, item.get()) : QModelIndex();
}

QModelIndex KilnItemModel::parent(const QModelIndex&) const {
  return {};
}

int KilnItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : _root->childCount();
}

QVariant KilnItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return itemOf(index)->data(index.column());
    case Qt::BackgroundRole:
      return _background(itemOf(index)->shared());
    default:
      return {};
  }
}

bool KilnItemModel::setData(const QModelIndex& index, const QVariant& value, int) {
  if (!index.isValid() || !itemOf(index)->setData(index.column(), value)) return false;
  emit dataChanged(index, index, shownRoles());
  return true;
}

bool KilnItemModel::insertRows(int position, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1 || position < 0 || position > _root->childCount()) {
    return false;
  }
  beginInsertRows(parent, position, position + count - 1);
  _root->insertChildren(position, count, _root->columnCount());
  // The new rows get empty keys, so update and removeIds cannot find them. With 2 rows put in at
  // 1, the key from row 1 is renumbered to 3.
  _keyOfRow.insert(position, count, QString());
  endInsertRows();
  renumberFrom(position);
  return true;
}

bool KilnItemModel::removeRows(int position, int count, const QModelIndex& parent) {
  if (parent.isValid() || count < 1 || position < 0 || position + count > _root->childCount()) {
    return false;
  }
  beginRemoveRows(parent, position, position + count - 1);
  // This does nothing for keyless rows, as the empty key is not in the hash.
  for (int row = position; row < position + count; ++row) _rowOfKey.remove(_keyOfRow[row]);
  _keyOfRow.remove(position, count);
  _root->removeChildren(position, count);
  endRemoveRows();
  renumberFrom(position);
  shrinkAfterRemovals();
  return true;
}

}  // namespace model
