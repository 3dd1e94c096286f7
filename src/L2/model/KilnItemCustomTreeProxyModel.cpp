#include "model/KilnItemCustomTreeProxyModel.h"

#include <QVarLengthArray>

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "type/KilnJob.h"

namespace model {
namespace {

constexpr int mainColumn = config::constants::genericListMainColumn;

const QVariant& emptyValue() {
  static const QVariant empty;
  return empty;
}

QString idOf(const type::KilnItem& item) {
  const auto element = item.element();
  return element ? element->uniqueIdentifier().toString() : item.data(mainColumn).toString();
}

// A further node of a row: its values and its record, no parent. Values go in after
// construction, so the node is a row like the one it copies, never a level.
std::shared_ptr<type::KilnItem> copyOf(const type::KilnItem& item) {
  auto copy = exception::makeShared<type::KilnItem>(QList<QVariant>(item.columnCount()), nullptr);
  for (int column = 0; column < item.columnCount(); ++column) {
    copy->setData(column, item.data(column));
  }
  copy->setElement(item.element());
  return copy;
}

bool isList(const QVariant& key) {
  return key.typeId() == QMetaType::QStringList || key.typeId() == QMetaType::QVariantList;
}

// The group names of a key: one per entry of a list, else the key's text.
QStringList namesOf(const QVariant& key) {
  if (key.typeId() == QMetaType::QStringList) return key.toStringList();
  if (key.typeId() == QMetaType::QVariantList) {
    QStringList names;
    for (const QVariant& entry : key.toList()) names.append(entry.toString());
    return names;
  }
  return {key.toString()};
}

}  // namespace

KilnItemCustomTreeProxyModel::KilnItemCustomTreeProxyModel(QObject* parent)
    : KilnItemRootModel(parent),
      _background([](const std::shared_ptr<type::KilnItem>&) { return QVariant(); }) {}

void KilnItemCustomTreeProxyModel::setSourceModel(QAbstractItemModel* model) {
  if (!model) return;
  _source = model;
  buildModel();
}

void KilnItemCustomTreeProxyModel::addLevel(const GetLevelKeyFunction& key,
                                            const LevelOrderFunction& order) {
  _levels.append(LevelFunctions{key, order});
}

void KilnItemCustomTreeProxyModel::resetLevels() {
  _levels.clear();
}

void KilnItemCustomTreeProxyModel::build() {
  if (_source) buildModel();
}

void KilnItemCustomTreeProxyModel::setGroupByProcessGroup(bool on) {
  if (on == _groupByProcessGroup) return;
  _groupByProcessGroup = on;
  if (_source) buildModel();
}

void KilnItemCustomTreeProxyModel::setBackgroundRoleFunction(const BackgroundFunction& function) {
  _background = function;
}

void KilnItemCustomTreeProxyModel::reset() {
  beginResetModel();
  _firstShown.clear();
  _moreShown.clear();
  _groupMembers.clear();
  _parentIndexes.clear();
  endResetModel();
  if (_root) rememberParentIndexes(_root);
}

QList<std::shared_ptr<type::KilnItem>> KilnItemCustomTreeProxyModel::itemsOf(
    const QString& id) const {
  QList<std::shared_ptr<type::KilnItem>> shown;
  if (const auto first = _firstShown.value(id)) shown.append(first);
  shown.append(_moreShown.value(id));
  return shown;
}

QList<std::shared_ptr<type::KilnItem>> KilnItemCustomTreeProxyModel::sourceItems() const {
  QList<std::shared_ptr<type::KilnItem>> items;
  const int rows = _source->rowCount();
  items.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    auto* item = static_cast<type::KilnItem*>(_source->index(row, mainColumn).internalPointer());
    if (item) items.append(item->shared());
  }
  return items;
}

void KilnItemCustomTreeProxyModel::buildModel() {
  beginResetModel();
  _firstShown.clear();
  _moreShown.clear();
  _parentIndexes.clear();

  QList<QVariant> header;
  for (int column = 0; column < _source->columnCount(); ++column) {
    header.append(_source->headerData(column, Qt::Horizontal, Qt::DisplayRole));
  }
  _root = exception::makeShared<type::KilnItem>(header, nullptr);

  const QList<std::shared_ptr<type::KilnItem>> items = sourceItems();
  _firstShown.reserve(items.size());
  for (const auto& item : items) learnProcessGroup(*item);
  if (_levels.isEmpty()) {
    // Every id is known before the first leader takes its copies.
    for (const auto& item : items) addShown(idOf(*item), item);
    for (const auto& item : items) {
      _root->appendChild(item);
      applyProcessGroupOrClearChildren(item);
    }
  } else {
    TreeLevel grouped;
    for (const auto& item : items) groupIntoLevels(grouped, item);
    buildLevels(grouped, _root, 0);
  }
  endResetModel();
  // After the reset, which would void indexes kept during it.
  rememberParentIndexes(_root);
}

void KilnItemCustomTreeProxyModel::learnProcessGroup(const type::KilnItem& item) {
  const auto element = item.element();
  const type::KilnJob* job = element ? element->asJob() : nullptr;
  if (!job || job->pgrp == job->id) return;
  QList<int>& members = _groupMembers[job->pgrp];
  if (!members.contains(job->id)) members.append(job->id);
}

void KilnItemCustomTreeProxyModel::groupIntoLevels(TreeLevel& result,
                                                   const std::shared_ptr<type::KilnItem>& item) {
  QVarLengthArray<QVariant, 4> keys;
  bool oneGroupPerLevel = true;
  for (const LevelFunctions& level : _levels) {
    keys.append(level.key.run(item));
    oneGroupPerLevel = oneGroupPerLevel && !isList(keys.last());
  }
  const QString id = idOf(*item);
  if (oneGroupPerLevel) {
    TreeLevel* group = &result;
    for (const QVariant& key : keys) group = &group->groups[key.toString()];
    group->items.append(item);
    addShown(id, item);
    return;
  }

  QList<QStringList> names;
  for (const QVariant& key : keys) {
    names.append(namesOf(key));
    // An empty list of names at any level leaves the item out.
    if (names.last().isEmpty()) return;
  }
  bool first = true;
  // Every combination of one name per level is one place of the item.
  std::function<void(TreeLevel&, int)> place = [&](TreeLevel& level, int depth) {
    for (const QString& name : names[depth]) {
      TreeLevel& group = level.groups[name];
      if (depth + 1 < names.size()) {
        place(group, depth + 1);
        continue;
      }
      auto node = first ? item : copyOf(*item);
      first = false;
      group.items.append(node);
      addShown(id, node);
    }
  };
  place(result, 0);
}

void KilnItemCustomTreeProxyModel::addShown(const QString& id,
                                            const std::shared_ptr<type::KilnItem>& node) {
  std::shared_ptr<type::KilnItem>& first = _firstShown[id];
  if (first) {
    _moreShown[id].append(node);
  } else {
    first = node;
  }
}

void KilnItemCustomTreeProxyModel::buildLevels(const TreeLevel& level,
                                               const std::shared_ptr<type::KilnItem>& parent,
                                               int depth) {
  QList<QVariant> names;
  names.reserve(qsizetype(level.groups.size()));
  for (const auto& group : level.groups) names.append(group.first);
  const LevelOrderFunction& order = _levels[depth].order;
  const QList<QVariant> ordered = order ? order(names) : names;

  QList<QVariant> row(_root->columnCount());
  for (const QVariant& name : ordered) {
    const auto group = level.groups.find(name.toString());
    if (group == level.groups.end()) continue;
    if (row.isEmpty()) row.append(QVariant());
    row[mainColumn] = name.toString();
    auto levelRow = exception::makeShared<type::KilnItem>(row, nullptr);
    if (depth + 1 < _levels.size()) {
      buildLevels(group->second, levelRow, depth + 1);
    } else {
      for (const auto& item : group->second.items) {
        levelRow->appendChild(item);
        applyProcessGroupOrClearChildren(item);
      }
    }
    parent->appendChild(levelRow);
  }
}

void KilnItemCustomTreeProxyModel::applyProcessGroupOrClearChildren(
    const std::shared_ptr<type::KilnItem>& item) {
  if (item->childCount() > 0) item->removeChildren();
  if (!_groupByProcessGroup) return;
  const auto members = _groupMembers.constFind(item->data(mainColumn).toInt());
  if (members == _groupMembers.cend()) return;
  for (const int member : *members) {
    const QString id = QString::number(member);
    const auto shown = _firstShown.value(id);
    if (!shown) continue;
    auto copy = copyOf(*shown);
    item->appendChild(copy);
    addShown(id, copy);
  }
}

void KilnItemCustomTreeProxyModel::rememberParentIndexes(
    const std::shared_ptr<type::KilnItem>& node) {
  for (int row = 0; row < node->childCount(); ++row) {
    const auto child = node->child(row);
    if (child->childCount() == 0) continue;
    _parentIndexes.insert(child.get(), QPersistentModelIndex(createIndex(row, 0, child.get())));
    rememberParentIndexes(child);
  }
}

int KilnItemCustomTreeProxyModel::rowOf(type::KilnItem* node) const {
  const auto known = _parentIndexes.constFind(node);
  if (known != _parentIndexes.cend() && known->isValid() && known->internalPointer() == node) {
    return known->row();
  }
  return node->childNumber();
}

const QVariant& KilnItemCustomTreeProxyModel::dataFast(const QModelIndex& index, int role) const {
  if (!index.isValid() || !index.internalPointer()) return emptyValue();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return emptyValue();
  return itemOf(index)->data(index.column());
}

QModelIndex KilnItemCustomTreeProxyModel::index(int row, int column,
                                                const QModelIndex& parent) const {
  if (!_root || row < 0 || column < 0 || column >= _root->columnCount()) return {};
  if (parent.isValid() && (parent.column() != mainColumn || !parent.internalPointer())) return {};
  type::KilnItem* parentItem = parent.isValid() ? itemOf(parent) : _root.get();
  const auto child = parentItem->child(row);
  return child ? createIndex(row, column, child.get()) : QModelIndex();
}

QModelIndex KilnItemCustomTreeProxyModel::parent(const QModelIndex& index) const {
  if (!index.isValid() || !index.internalPointer()) return {};
  const auto up = itemOf(index)->parent();
  if (!up || up == _root) return {};
  return createIndex(rowOf(up.get()), mainColumn, up.get());
}

int KilnItemCustomTreeProxyModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return _root ? _root->childCount() : 0;
  // Only the main column carries children, as index() hands them out.
  if (parent.column() != mainColumn || !parent.internalPointer()) return 0;
  return itemOf(parent)->childCount();
}

QVariant KilnItemCustomTreeProxyModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !index.internalPointer()) return {};
  type::KilnItem* item = itemOf(index);
  switch (role) {
    case Qt::BackgroundRole:
      return _background ? _background(item->shared()) : QVariant();
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == mainColumn && item->isLevel()) {
        return QStringLiteral("%1 (%2)")
            .arg(item->data(mainColumn).toString())
            .arg(item->descendantCount());
      }
      return item->data(index.column());
    default:
      return {};
  }
}

bool KilnItemCustomTreeProxyModel::setData(const QModelIndex& index, const QVariant& value, int) {
  if (!index.isValid() || !index.internalPointer()) return false;
  if (!itemOf(index)->setData(index.column(), value)) return false;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

bool KilnItemCustomTreeProxyModel::insertRows(int position, int count, const QModelIndex& parent) {
  type::KilnItem* item = parent.isValid() ? itemOf(parent) : _root.get();
  if (!item || count < 1 || position < 0 || position > item->childCount()) return false;
  if (parent.isValid() && parent.column() != mainColumn) return false;
  beginInsertRows(parent, position, position + count - 1);
  item->insertChildren(position, count, _root->columnCount());
  endInsertRows();
  return true;
}

bool KilnItemCustomTreeProxyModel::removeRows(int position, int count, const QModelIndex& parent) {
  type::KilnItem* item = parent.isValid() ? itemOf(parent) : _root.get();
  if (!item || count < 1 || position < 0 || position + count > item->childCount()) return false;
  if (parent.isValid() && parent.column() != mainColumn) return false;
  beginRemoveRows(parent, position, position + count - 1);
  item->removeChildren(position, count);
  endRemoveRows();
  return true;
}

}  // namespace model
