/*
 * Shows the rows of a source model as a tree: level keys sort them into group rows, and with
 * process grouping on, copies of member rows hang below their leader. A full build reads the
 * source inside a model reset; later batches come through update(), which sets values, moves and
 * inserts rows, prunes emptied groups and syncs the copies. The id index, the map of group rows
 * and the tree must agree, so nodes are struck from the first two before they leave the third.
 * Index and times may still be under construction on a pool thread, and their accessors wait for
 * it.
 */
#include "model/KilnItemCustomTreeProxyModel.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>
#include <utility>

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "model/KilnItemModel.h"
#include "type/KilnJob.h"

namespace model {
namespace {

constexpr int mainColumn = config::constants::genericListMainColumn;

// dataFast() returns a reference, so its empty answer needs an object that outlives the call.
const QVariant& emptyValue() {
  static const QVariant empty;
  return empty;
}

// Placing a row reads its cells and its record, most of them out of cache: asked for some rows
// ahead, their misses overlap instead of queueing one by one.
void prefetchRow(const type::KilnItem& item) {
  const QList<QVariant>& cells = item.data();
  const auto* line = reinterpret_cast<const char*>(cells.constData());
  const auto* end = reinterpret_cast<const char*>(cells.constData() + cells.size());
  // The cells lie in one block, so stepping through it by address covers them all; for a row
  // without cells start equals end and nothing is fetched.
  for (; line < end; line += 64) __builtin_prefetch(line);
  if (const auto& element = item.element()) __builtin_prefetch(&element->lastUpdate);
}

// The id a row shows, as batches key it.
QString idOf(const type::KilnItem& item) {
  return KilnItemRootModel::idText(item.data(mainColumn));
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

// A key of either list type can put an item into several groups, or into none when the list is
// empty.
bool isList(const QVariant& key) {
  return key.typeId() == QMetaType::QStringList || key.typeId() == QMetaType::QVariantList;
}

// The group names of a key: one per entry of a list, each once, else the key's text.
QStringList namesOf(const QVariant& key) {
  // The list a, b, a gives the names a and b. An empty list gives no name, while an invalid key
  // gives one empty name, so that item still gets a group.
  QStringList names;
  if (key.typeId() == QMetaType::QStringList) {
    names = key.toStringList();
  } else if (key.typeId() == QMetaType::QVariantList) {
    for (const QVariant& entry : key.toList()) names.append(entry.toString());
  } else {
    return {key.toString()};
  }
  names.removeDuplicates();
  return names;
}

}  // namespace

// Keeps the first node in _first and further ones in _rest. _first is null only while _rest is
// empty too, which is what lets append() and removeOne() test _first alone.
void KilnItemPlaces::append(const Item& node) {
  Q_ASSERT(node);
  if (!_first) {
    _first = node;
  } else {
    _rest.append(node);
  }
}

// Null is turned away first, as it would match the empty _first of an id without places. Removing
// the first node pulls up the next: from A with B, C in _rest, taking A leaves B first and C in
// _rest.
bool KilnItemPlaces::removeOne(const Item& node) {
  if (!node) return false;
  if (_first != node) return _rest.removeOne(node);
  _first = _rest.isEmpty() ? Item() : _rest.takeFirst();
  return true;
}

KilnItemCustomTreeProxyModel::KilnItemCustomTreeProxyModel(QObject* parent)
    : KilnItemRootModel(parent),
      _background([](const std::shared_ptr<type::KilnItem>&) { return QVariant(); }) {}

// A null model is ignored and the old source stays. The tree is built at once, but _fullBuild is
// left alone, so the next update() may still build from the source again.
void KilnItemCustomTreeProxyModel::setSourceModel(QAbstractItemModel* model) {
  if (!model) return;
  _source = model;
  buildModel();
}

// Takes effect at the next build: the tree on show works with _shownLevels, which buildModel()
// copies from _levels. Levels nest in the order they were added, the first outermost. The order
// function may be empty; the groups then come as their container lists them.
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

// Unlike build(), this also clears _fullBuild, so the next update() applies its batch to this tree
// instead of building anew.
void KilnItemCustomTreeProxyModel::buildFromSource() {
  if (!_source) return;
  buildModel();
  _fullBuild = false;
}

// Switching needs a whole build, which either learns the groups and makes the copies or leaves
// them out. Without a source the flag waits for the first build.
void KilnItemCustomTreeProxyModel::setGroupByProcessGroup(bool on) {
  if (on == _groupByProcessGroup) return;
  _groupByProcessGroup = on;
  if (_source) buildModel();
}

void KilnItemCustomTreeProxyModel::setBackgroundRoleFunction(const BackgroundFunction& function) {
  _background = function;
}

// Drops the learnt process groups and makes the next update() build from the source. The rows
// themselves stay in place until then.
void KilnItemCustomTreeProxyModel::reset() {
  _fullBuild = true;
  beginResetModel();
  _groupMembers.clear();
  _groupOf.clear();
  endResetModel();
}

// Gives the id's places first, then its copies below process-group leaders; an unknown id gives an
// empty list. The call can wait for an index that is still being built.
QList<std::shared_ptr<type::KilnItem>> KilnItemCustomTreeProxyModel::itemsOf(
    const QString& id) const {
  const auto shown = shownById().constFind(id);
  if (shown == shownById().cend()) return {};
  QList<Item> items(shown->places.cbegin(), shown->places.cend());
  return items + shown->copies;
}

// Full build

QList<std::shared_ptr<type::KilnItem>> KilnItemCustomTreeProxyModel::sourceItems() const {
  // The flat list hands its rows over as they are, without a look at each.
  if (const auto* flat = qobject_cast<const KilnItemModel*>(_source)) return flat->items();
  QList<Item> items;
  const int rows = _source->rowCount();
  items.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    // The source must keep KilnItem pointers in its indexes; shared() turns such a raw pointer
    // into an owning one. Rows without a pointer are skipped, so the list can be shorter than
    // rowCount().
    auto* item = static_cast<type::KilnItem*>(_source->index(row, mainColumn).internalPointer());
    if (item) items.append(item->shared());
  }
  return items;
}

// Merges source and batch rows by id, lets place() sort the nodes into an intermediate TreeLevel,
// and has buildLevels() turn that into rows. An id's first node is the source's own item, not a
// copy, so values applied here change the source's item as well. Without a batch the source stands
// alone.
void KilnItemCustomTreeProxyModel::buildModel(const QList<const type::KilnItemData*>* batch) {
  beginResetModel();
  // An index a task still builds belongs to the tree being replaced.
  _pendingShown = {};
  _shownById.clear();
  _levelRows.clear();
  _leftEmpty.clear();
  _shownLevels = _levels;

  // The root row holds the header texts, and its width is the column count that index() and the
  // batch code go by.
  QList<QVariant> header;
  for (int column = 0; column < _source->columnCount(); ++column) {
    header.append(_source->headerData(column, Qt::Horizontal, Qt::DisplayRole));
  }
  _root = exception::makeShared<type::KilnItem>(header, nullptr);

  // Each id's nodes are made here from its item and share its record, so the item's time is
  // the id's. Its place and time are taken in one visit, while the record is at hand.
  QList<std::pair<QString, qint64>> times;
  TreeLevel grouped;
  QList<QVariant> keys(_shownLevels.size());
  // Puts one id into its groups. Only shown.places and the intermediate tree are filled here;
  // without levels the item goes straight below the root.
  const auto place = [&](Shown& shown, const QString& id) {
    const Item& item = shown.item;
    learnProcessGroup(*item);
    // Copies of an earlier build.
    if (item->childCount() > 0) item->removeChildren();
    times.append({id, lastUpdateOf(*item)});
    if (_shownLevels.isEmpty()) {
      _root->appendChild(item);
      shown.places.append(item);
      return;
    }
    // Most keys name one group each: the item goes straight there.
    bool oneGroup = true;
    for (qsizetype depth = 0; depth < keys.size(); ++depth) {
      keys[depth] = _shownLevels[depth].key.run(item);
      oneGroup = oneGroup && !isList(keys[depth]);
    }
    if (oneGroup) {
      TreeLevel* group = &grouped;
      for (const QVariant& key : keys) group = &group->groups[key.toString()];
      group->items.append(item);
      shown.places.append(item);
      return;
    }
    // Keys a and the list x, y give the paths a/x and a/y: the first takes the item itself, the
    // second a copy. An empty list gives no path, and the id stays in the index without a row.
    for (const Path& path : placesOfKeys(keys)) {
      TreeLevel* group = &grouped;
      for (const QString& name : path) group = &group->groups[name];
      const Item node = shown.places.isEmpty() ? item : copyOf(*item);
      group->items.append(node);
      shown.places.append(node);
    }
  };

  // One row per id, the source's first; a batch's rows that the source lacks go last.
  const QList<Item> fromSource = sourceItems();
  const qsizetype most = fromSource.size() + (batch ? batch->size() : 0);
  times.reserve(most);
  // For the index, when a task builds it.
  QList<std::pair<QString, Shown>> byId = batch ? decltype(byId)() : distinctSourceIds(fromSource);
  // byId is empty for a batch, an empty source, a source other than the flat list, or a row whose
  // id differs from its key. The else branch then merges by id.
  if (!byId.isEmpty()) {
    // Ids that cannot repeat: the index is built off this thread and the first use waits.
    // The node is asked for first: its pointers to cells and record lead to the rest.
    constexpr qsizetype ahead = 8;
    for (qsizetype row = 0; row < byId.size(); ++row) {
      // Works in two steps: at row 0 the node of row 16 is fetched, and at row 8 prefetchRow()
      // follows that node's pointers to its cells and record, eight rows before it is placed.
      if (row + 2 * ahead < byId.size())
        __builtin_prefetch(byId[row + 2 * ahead].second.item.get());
      if (row + ahead < byId.size()) prefetchRow(*byId[row + ahead].second.item);
      auto& [id, shown] = byId[row];
      place(shown, id);
    }
  } else {
    _shownById.reserve(most);
    QList<QString> ids;  // placed once every row is in: a batch may move a source row
    ids.reserve(most);
    for (const auto& item : fromSource) {
      QString id = idOf(*item);
      Shown& shown = _shownById[id];
      if (shown.item) continue;
      shown.item = item;
      ids.append(std::move(id));
    }
    if (batch) {
      for (const type::KilnItemData* row : *batch) {
        QString id = mainText(*row);
        // An id that occurs twice in the batch still ends as one row: the second occurrence finds
        // the item the first one made and is applied over it.
        Shown& shown = _shownById[id];
        if (shown.item) {
          applyRow(*shown.item, *row, _root->columnCount());
        } else {
          shown.item = makeRow(*row, _root->columnCount());
          ids.append(std::move(id));
        }
      }
    }
    for (QString& id : ids) {
      Shown& shown = *_shownById.find(id);
      place(shown, std::move(id));
    }
  }
  // Without levels place() has already filled the root.
  if (!_shownLevels.isEmpty()) buildLevels(grouped, _root, Path(), 0);

  // The catch-up's index of the times too is built off this thread.
  auto shownOut = std::make_shared<QHash<QString, Shown>>();
  auto timesOut = std::make_shared<QHash<QString, qint64>>();
  // Noted before byId is moved into the task, after which its size tells nothing.
  const bool indexed = !byId.isEmpty();
  // The task works on its own captures and touches no member. It shares the two results with the
  // pending entries, so a later build can drop those without waiting for it.
  QFuture<void> task = QtConcurrent::run(
      QThreadPool::globalInstance(),
      [byId = std::move(byId), times = std::move(times), shownOut, timesOut]() mutable {
        shownOut->reserve(byId.size());
        for (auto& [id, shown] : byId) shownOut->emplace(std::move(id), std::move(shown));
        timesOut->reserve(times.size());
        for (const auto& [id, time] : times) timesOut->insert(id, time);
      });
  if (indexed) _pendingShown = {task, shownOut};
  {
    // checkLastUpdates() reads the pending entry under this lock. The old _lastUpdates need no
    // clearing, since settleLastUpdates() replaces the map as a whole.
    const QMutexLocker lock(&_lastUpdatesLock);
    _pendingLastUpdates = {task, timesOut};
  }
  if (_groupByProcessGroup) {
    // Every id is placed before the first leader takes its copies.
    for (auto shown = shownById().begin(); shown != shownById().end(); ++shown) {
      for (const auto& node : shown->places) applyProcessGroupOrClearChildren(node);
    }
  }
  endResetModel();
}

QList<KilnItemCustomTreeProxyModel::Path> KilnItemCustomTreeProxyModel::placesOf(
    const Item& item) const {
  QList<QVariant> keys;
  keys.reserve(_shownLevels.size());
  for (const LevelFunctions& level : _shownLevels) keys.append(level.key.run(item));
  return placesOfKeys(keys);
}

// Forms every combination of the names, level by level: a, b and then x, y give a/x, a/y, b/x,
// b/y. Without keys the one empty path remains, which means the root; a single key without names
// leaves no path at all.
QList<KilnItemCustomTreeProxyModel::Path> KilnItemCustomTreeProxyModel::placesOfKeys(
    const QList<QVariant>& keys) {
  QList<Path> paths{Path()};
  for (const QVariant& key : keys) {
    const QStringList names = namesOf(key);
    if (names.isEmpty()) return {};
    if (names.size() == 1) {
      for (Path& path : paths) path.append(names.first());
      continue;
    }
    QList<Path> longer;
    longer.reserve(paths.size() * names.size());
    for (const Path& path : paths) {
      for (const QString& name : names) longer.append(path + QStringList{name});
    }
    paths = std::move(longer);
  }
  return paths;
}

// Turns one level of the grouping into rows below parent: the last level takes the item nodes,
// those above it recurse with depth + 1. Each group row is entered in _levelRows by its path,
// where later batches look for it. This runs inside the model reset and so announces nothing.
void KilnItemCustomTreeProxyModel::buildLevels(const TreeLevel& level, const Item& parent,
                                               const Path& path, int depth) {
  QList<QVariant> names;
  names.reserve(qsizetype(level.groups.size()));
  for (const auto& group : level.groups) names.append(group.first);
  const LevelOrderFunction& order = _shownLevels[depth].order;
  QList<QVariant> ordered = order ? order(names) : names;
  // Every group once, also those an order function leaves out (they go last).
  ordered.append(names);

  QSet<QString> built;
  for (const QVariant& key : ordered) {
    const QString name = key.toString();
    const auto group = level.groups.find(name);
    // Names without a group and repeats are passed over. With groups a, b, c and an order of c, z
    // the list reads c, z, a, b, c, and the rows become c, a, b.
    if (group == level.groups.end() || built.contains(name)) continue;
    built.insert(name);
    const Item levelRow = makeLevelRow(name);
    const Path below = path + QStringList{name};
    _levelRows.insert(below, levelRow);
    if (depth + 1 < _shownLevels.size()) {
      buildLevels(group->second, levelRow, below, depth + 1);
    } else {
      levelRow->appendChildren(group->second.items);
    }
    parent->appendChild(levelRow);
  }
}

// The leader is the row whose id equals the group number: if jobs 11 and 12 are in group 10, row
// 10 gets a copy of each. Members that have no place are left out. Each copy is noted in its
// member's entry, through which later batches reach it.
void KilnItemCustomTreeProxyModel::applyProcessGroupOrClearChildren(const Item& item) {
  if (item->childCount() > 0) item->removeChildren();
  if (!_groupByProcessGroup) return;
  bool isNumber = false;
  const int group = item->data(mainColumn).toInt(&isNumber);
  const auto members = _groupMembers.constFind(group);
  // A failed toInt() gives 0, which could be found as a group, so isNumber has to be tested as
  // well.
  if (!isNumber || members == _groupMembers.cend()) return;
  for (const int member : *members) {
    const auto shown = shownById().find(QString::number(member));
    if (shown == shownById().end() || shown->places.isEmpty()) continue;
    auto copy = copyOf(*shown->places.first());
    item->appendChild(copy);
    shown->copies.append(copy);
  }
}

// Keeps _groupMembers and _groupOf in step and returns whether they changed. Job 12 in group 10 is
// listed under 10; when its group becomes 20 it moves to that list, and when it becomes 12 the job
// leads itself and is listed nowhere. Rows whose record is not a job change nothing.
bool KilnItemCustomTreeProxyModel::learnProcessGroup(const type::KilnItem& item) {
  // Off, nothing reads the groups: the build that turns grouping on learns them afresh.
  if (!_groupByProcessGroup) return false;
  const auto& element = item.element();
  const type::KilnJob* job = element ? element->asJob() : nullptr;
  if (!job) return false;
  const auto listed = _groupOf.constFind(job->id);
  if (listed != _groupOf.cend()) {
    if (*listed == job->pgrp) return false;
    // A job that changed its group leaves the old one.
    _groupMembers[*listed].removeOne(job->id);
    _groupOf.erase(listed);
  } else if (job->pgrp == job->id) {
    return false;
  }
  if (job->pgrp != job->id) {
    _groupMembers[job->pgrp].append(job->id);
    _groupOf.insert(job->id, job->pgrp);
  }
  return true;
}

// Batches

void KilnItemCustomTreeProxyModel::update(const type::UpdateDetail& detail) {
  // The order of steps matters: values go in before the keys are read again, and leaders reach
  // their places before copies are synced below them. Groups that removeIds() emptied are pruned
  // after moves and inserts, so one that this batch refills keeps its row.
  const auto& batch = detail.details();
  if (batch.isEmpty()) return;
  QList<const type::KilnItemData*> rows;
  QList<QString> ids;  // the rows' ids, converted once
  rows.reserve(batch.size());
  ids.reserve(batch.size());
  for (const auto& row : batch) {
    QString id = mainText(row);
    if (id.isEmpty()) {
      qWarning().nospace() << "KilnItemCustomTreeProxyModel::update: skipping item with empty id ("
                           << row.columns.size() << " fields)";
      continue;
    }
    rows.append(&row);
    ids.append(std::move(id));
  }
  // The first batch after reset() is merged into a build from the source. Without a source the
  // batch is dropped and the flag stays set for the next one.
  if (_fullBuild || !_root) {
    if (!_source) return;
    buildModel(&rows);
    _fullBuild = false;
    return;
  }

  // Values first, announced only where they changed; then the rows whose keys changed move.
  const int columns = _root->columnCount();
  QList<const type::KilnItemData*> fresh;
  QList<ChangedCells> changed;
  QList<std::pair<QString, Misplaced>> moving;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const type::KilnItemData* row = rows[i];
    const QString& id = ids[i];
    const auto known = shownById().find(id);
    if (known == shownById().end()) {
      fresh.append(row);
      continue;
    }
    // Every node of the id takes the batch's values; the places first, whose first is the row
    // item when it is shown.
    if (!known->places.contains(known->item)) applyRow(*known->item, *row, columns);
    const auto apply = [&](const Item& node) {
      const ChangedCells cells = applyRowNoting(node, *row, columns);
      if (cells.first <= cells.last) changed.append(cells);
    };
    for (const Item& node : known->places) apply(node);
    for (const Item& node : known->copies) apply(node);
    if (learnProcessGroup(*known->item)) markGroupChange(id);
    if (_shownLevels.isEmpty()) continue;
    Misplaced misplaced = misplacedOf(id);
    if (!misplaced.loose.isEmpty() || !misplaced.missing.isEmpty()) {
      moving.append({id, std::move(misplaced)});
    }
  }

  // From this many moving ids on, one layout change replaces the signals for single rows. It
  // covers the changed values too, so dataChanged is not emitted for them in that case.
  const bool asLayout = moving.size() >= _layoutMoves;
  if (asLayout) {
    beginLayoutBatch();
  } else {
    for (const ChangedCells& cells : changed) {
      const QModelIndex first = indexOf(cells.node, cells.first);
      if (!first.isValid()) continue;
      // One range is sent per node, from its first to its last changed column: changes in columns
      // 2 and 5 announce 2 to 5. This happens before the moves, while the rows still stand where
      // views know them.
      emit dataChanged(first, createIndex(first.row(), cells.last, cells.node.get()), shownRoles());
      changedBelow(cells.node->parent());
    }
  }
  for (const auto& [id, misplaced] : moving) movePlaces(id, misplaced);
  if (!fresh.isEmpty()) insertNewItems(fresh);
  if (!rows.isEmpty()) pruneLeftEmpty();
  for (const QString& id : ids) refreshLastUpdate(id);

  if (_groupByProcessGroup) {
    const QSet<QString> changed = std::exchange(_groupChanges, {});
    for (const QString& id : changed) {
      bool isNumber = false;
      const int job = id.toInt(&isNumber);
      if (!isNumber) continue;
      // The changed id can be a member, with copies of its own, or a leader, with copies below its
      // rows. If 10 leads 11 and 12, a change of 10 syncs 10, 11 and 12.
      syncCopies(job);
      for (const int member : _groupMembers.value(job)) syncCopies(member);
    }
  }
  _groupChanges.clear();
  if (asLayout) {
    endLayoutBatch();
  } else {
    announceChangesBelow();
  }
}

// Expects ids that the index lacks. The item takes the first path and copies take the others. An
// id without a path is indexed all the same, so a later batch that changes its keys can place it
// through movePlaces().
void KilnItemCustomTreeProxyModel::insertNewItems(const QList<const type::KilnItemData*>& rows) {
  const int columns = _root->columnCount();
  for (const type::KilnItemData* row : rows) {
    const QString id = mainText(*row);
    Shown& shown = shownById()[id];
    shown.item = makeRow(*row, columns);
    learnProcessGroup(*shown.item);
    for (const Path& path : placesOf(shown.item)) {
      const Item node = shown.places.isEmpty() ? shown.item : copyOf(*shown.item);
      placeNode(node, path);
      // Looked up again: placing may not touch the index, but stays clear of its references.
      shownById()[id].places.append(node);
    }
    markGroupChange(id);
  }
}

void KilnItemCustomTreeProxyModel::placeNode(const Item& node, const Path& path) {
  appendNode(findInRootOrNew(path), node);
}

// Adds the node as the last row of parent. Inside a layout batch this happens silently, as
// endLayoutBatch() tells views about the tree as a whole.
void KilnItemCustomTreeProxyModel::appendNode(const Item& parent, const Item& node) {
  if (_inLayout) {
    parent->appendChild(node);
    return;
  }
  const int row = parent->childCount();
  beginInsertRows(indexOf(parent), row, row);
  parent->appendChild(node);
  endInsertRows();
  // Group labels carry the number of rows below them, so the groups above the new row need
  // announcing too.
  changedBelow(parent);
}

// Finds the group row at path and makes what is lacking from the top down: for a/x with a known,
// the recursion stops at a and adds x as its last row. The empty path is the root, which ends the
// recursion at the latest.
std::shared_ptr<type::KilnItem> KilnItemCustomTreeProxyModel::findInRootOrNew(const Path& path) {
  if (path.isEmpty()) return _root;
  const auto known = _levelRows.constFind(path);
  if (known != _levelRows.cend()) return *known;
  const Item parent = findInRootOrNew(path.first(path.size() - 1));
  const Item levelRow = makeLevelRow(path.last());
  if (_inLayout) {
    parent->appendChild(levelRow);
    // No valid index can be announced in the middle of a layout change, so newLevel waits in this
    // list for endLayoutBatch().
    _newLevels.append(levelRow);
  } else {
    const int row = parent->childCount();
    beginInsertRows(indexOf(parent), row, row);
    parent->appendChild(levelRow);
    endInsertRows();
  }
  _levelRows.insert(path, levelRow);
  if (!_inLayout) emit newLevel(indexOf(levelRow));
  return levelRow;
}

// Writes the row into the node and returns the narrowest column range that covers the changes. The
// range starts as columns to -1, so first > last means that nothing changed; changes in 3 and 6
// give 3 to 6. Columns the row lacks keep their cells.
KilnItemCustomTreeProxyModel::ChangedCells KilnItemCustomTreeProxyModel::applyRowNoting(
    const Item& node, const type::KilnItemData& row, int columns) {
  ChangedCells cells{node, columns, -1};
  const auto note = [&cells](int column) {
    cells.first = std::min(cells.first, column);
    cells.last = std::max(cells.last, column);
  };
  // A job's new record can put back the list's own estimate and average: those two cells are
  // judged by what they hold at the end.
  constexpr int derived[] = {config::constants::jobListETAColumn,
                             config::constants::jobListAverageColumn};
  QVariant derivedBefore[2];
  for (int i = 0; i < 2; ++i) {
    if (derived[i] < columns) derivedBefore[i] = node->data(derived[i]);
  }
  // The loop relies on ascending keys: the first one at or beyond the tree's width ends it.
  for (auto cell = row.columns.cbegin(); cell != row.columns.cend() && cell.key() < columns;
       ++cell) {
    const int column = cell.key();
    const bool same = node->data(column) == cell.value();
    node->setData(column, cell.value());
    if (!same && column != derived[0] && column != derived[1]) note(column);
  }
  node->setElement(row.element);
  for (int i = 0; i < 2; ++i) {
    if (derived[i] < columns && node->data(derived[i]) != derivedBefore[i]) note(derived[i]);
  }
  return cells;
}

// Compares the paths the keys ask for with those the nodes have; the id must be in the index. A
// node at a wanted path strikes it from missing, any other node is loose. Wanted a, b with nodes
// at b, c leaves a missing and the node at c loose.
KilnItemCustomTreeProxyModel::Misplaced KilnItemCustomTreeProxyModel::misplacedOf(
    const QString& id) const {
  const Shown& shown = *shownById().constFind(id);
  const Item& item = shown.item;
  Misplaced misplaced{placesOf(item), {}};
  for (const Item& place : shown.places) {
    const qsizetype wanted = misplaced.missing.indexOf(pathOf(place->parent()));
    if (wanted >= 0) {
      misplaced.missing.removeAt(wanted);
    } else if (place == item) {
      // The row item moves first, so that it stays shown wherever the id has a place.
      misplaced.loose.prepend(place);
    } else {
      misplaced.loose.append(place);
    }
  }
  return misplaced;
}

// Moves loose nodes to missing paths pair by pair, then removes surplus nodes or adds nodes for
// surplus paths: two loose and three missing make two moves and one new node.
void KilnItemCustomTreeProxyModel::movePlaces(const QString& id, const Misplaced& misplaced) {
  const Item item = shownById()[id].item;
  const QList<Item>& loose = misplaced.loose;
  const QList<Path>& missing = misplaced.missing;
  QList<Item> left;
  qsizetype next = 0;
  for (const Item& node : loose) {
    const Item from = node->parent();
    left.append(from);
    if (next < missing.size()) {
      // The target is found first, since making it may insert group rows, and that has to be
      // finished before beginMoveRows() opens another change.
      const Item to = findInRootOrNew(missing[next++]);
      const int row = node->childNumber();
      if (_inLayout) {
        from->removeChildren(row, 1);
        to->appendChild(node);
        continue;
      }
      const int at = to->childCount();
      // from and to are different groups here: the path of a loose node is not among the missing
      // ones.
      beginMoveRows(indexOf(from), row, row, indexOf(to), at);
      from->removeChildren(row, 1);
      to->appendChild(node);
      endMoveRows();
      changedBelow(from);
      changedBelow(to);
    } else {
      removeNode(node);
    }
  }
  for (; next < missing.size(); ++next) {
    // The row item itself takes the first free path when it has no place; copies are made only
    // once it is shown.
    const bool itemShown = shownById()[id].places.contains(item);
    const Item node = itemShown ? copyOf(*item) : item;
    // Copies it carried as a leader before it left the tree.
    if (!itemShown && node->childCount() > 0) {
      if (_inLayout) keepChildrenAlive(node);
      node->removeChildren();
    }
    placeNode(node, missing[next]);
    shownById()[id].places.append(node);
  }
  // Pruning waits until all nodes are placed, because a group emptied by one move may be filled
  // again by a later one.
  for (const Item& group : left) prune(group);
  markGroupChange(id);
}

void KilnItemCustomTreeProxyModel::removeNode(const Item& node) {
  // The bookkeeping goes first: forget() finds a group row by its path, which can be read only
  // while the node still has its parents.
  forget(node);
  const Item parent = node->parent();
  const int row = parent ? node->childNumber() : -1;
  if (row < 0) return;
  if (_inLayout) {
    // Persistent indexes may still point at it until the layout change ends.
    _keptAlive.append(node);
    parent->removeChildren(row, 1);
    return;
  }
  beginRemoveRows(indexOf(parent), row, row);
  parent->removeChildren(row, 1);
  endRemoveRows();
  changedBelow(parent);
}

// Climbs as long as it meets empty group rows: if x was the only row of a, emptying x removes x
// and then a. The parent is read before the removal, which cuts the link.
void KilnItemCustomTreeProxyModel::prune(Item group) {
  while (group && group != _root && group->isLevel() && group->childCount() == 0) {
    const Item up = group->parent();
    removeNode(group);
    group = up;
  }
}

void KilnItemCustomTreeProxyModel::markGroupChange(const QString& id) {
  if (_groupByProcessGroup) _groupChanges.insert(id);
}

// Makes the member's copies match its leader's places, one copy below each. Copies already
// standing there are kept, others go, and missing ones are added: a leader in two places with a
// copy below the first gains one below the second. For an id without a place or a group leaderRows
// stays empty, and all its copies go.
void KilnItemCustomTreeProxyModel::syncCopies(int member) {
  const QString id = QString::number(member);
  const auto shown = shownById().find(id);
  if (shown == shownById().end()) return;
  QList<Item> leaderRows;
  const auto group = _groupOf.constFind(member);
  if (_groupByProcessGroup && group != _groupOf.cend() && !shown->places.isEmpty()) {
    const auto leader = shownById().constFind(QString::number(*group));
    if (leader != shownById().cend())
      leaderRows = QList<Item>(leader->places.cbegin(), leader->places.cend());
  }
  // Taken as a list of its own, since removeNode() strikes copies from the entry during the loop.
  const QList<Item> copies = shown->copies;
  for (const Item& copy : copies) {
    const qsizetype kept = leaderRows.indexOf(copy->parent());
    if (kept >= 0) {
      leaderRows.removeAt(kept);
    } else {
      removeNode(copy);
    }
  }
  for (const Item& leader : leaderRows) {
    // leaderRows is filled only for an id that has a place, so first() has a node to return.
    const Item copy = copyOf(*shownById()[id].places.first());
    appendNode(leader, copy);
    shownById()[id].copies.append(copy);
  }
}

// Drops the ids with their places and copies; unknown ids are passed over. Groups left empty keep
// their rows until the next update(), which may refill them.
void KilnItemCustomTreeProxyModel::removeIds(const QList<QVariant>& ids) {
  for (const QVariant& value : ids) {
    const QString id = value.toString();
    const auto known = shownById().constFind(id);
    if (known == shownById().cend()) continue;
    // Both lists are taken out of the entry, because removeNode() edits it node by node.
    const QList<Item> copies = known->copies;
    const Places places = known->places;
    for (const Item& copy : copies) removeNode(copy);
    QList<Item> left;
    for (const Item& place : places) {
      left.append(place->parent());
      removeNode(place);
    }
    shownById().remove(id);
    refreshLastUpdate(id);
    for (const Item& group : left) {
      // Groups that still have rows are queued as well; prune() tests for that later.
      if (group != _root && group->isLevel()) _leftEmpty.append(group);
    }
  }
  announceChangesBelow();
}

void KilnItemCustomTreeProxyModel::pruneLeftEmpty() {
  for (const Item& group : std::exchange(_leftEmpty, {})) {
    // Gone already with an emptied group above it, or filled again since.
    if (indexOf(group).isValid()) prune(group);
  }
}

// Returns the ids whose stamp is newer than what the tree shows, and those it does not know. A
// shown time of 100 is stale for stamp 101 but not for 100. Only the locked map is read, not the
// nodes.
QList<QVariant> KilnItemCustomTreeProxyModel::checkLastUpdates(
    const QMap<QString, qint64>& stamps) const {
  QList<QVariant> stale;
  const QMutexLocker lock(&_lastUpdatesLock);
  settleLastUpdates();
  for (auto stamp = stamps.cbegin(); stamp != stamps.cend(); ++stamp) {
    const auto shown = _lastUpdates.constFind(stamp.key());
    if (shown == _lastUpdates.cend() || *shown < *stamp) stale.append(stamp.key());
  }
  return stale;
}

qint64 KilnItemCustomTreeProxyModel::lastUpdateOf(const type::KilnItem& node) {
  const auto& element = node.element();
  // Without a record the time is the largest value: no stamp exceeds it, and it does not affect
  // the minimum taken over an id's nodes.
  if (!element) return std::numeric_limits<qint64>::max();
  // A record without a time is as old as can be.
  return element->lastUpdate.isValid()
             ? element->lastUpdate.toSecsSinceEpoch() - config::constants::kilnEpochOffset
             : std::numeric_limits<qint64>::min();
}

// The oldest of its nodes decides, so an id counts as stale until all of them carry the newer
// record: 200 and 150 give 150.
qint64 KilnItemCustomTreeProxyModel::lastUpdateOf(const Shown& shown) const {
  qint64 oldest = std::numeric_limits<qint64>::max();
  const auto consider = [&oldest](const Item& node) {
    if (node) oldest = std::min(oldest, lastUpdateOf(*node));
  };
  consider(shown.item);
  for (const Item& node : shown.places) consider(node);
  for (const Item& node : shown.copies) consider(node);
  return oldest;
}

// The caller must hold _lastUpdatesLock. This has to run before _lastUpdates is read or written,
// as moving the task's map in later would overwrite what was written before. With nothing pending
// it returns at once.
void KilnItemCustomTreeProxyModel::settleLastUpdates() const {
  // The task never takes the lock, so waiting under it is safe.
  if (!_pendingLastUpdates.done.isValid()) return;
  _pendingLastUpdates.done.waitForFinished();
  _lastUpdates = std::move(*_pendingLastUpdates.result);
  _pendingLastUpdates = {};
}

// The first call after a build with a task waits for it and moves the finished index in; later
// calls return the member directly. Code that reads _shownById itself after a build would miss a
// pending index.
QHash<QString, KilnItemShown>& KilnItemCustomTreeProxyModel::shownById() const {
  if (_pendingShown.done.isValid()) {
    _pendingShown.done.waitForFinished();
    _shownById = std::move(*_pendingShown.result);
    _pendingShown = {};
  }
  return _shownById;
}

// Returns the ids with their items in source order, with places still empty. A count that differs
// or one row whose id is not its key gives an empty list, which makes buildModel() merge by id
// instead.
QList<std::pair<QString, KilnItemShown>> KilnItemCustomTreeProxyModel::distinctSourceIds(
    const QList<Item>& items) const {
  // The flat list keys its rows by text: where every row shows its key, no id repeats.
  const auto* flat = qobject_cast<const KilnItemModel*>(_source);
  if (!flat) return {};
  const QList<QString>& keys = flat->keys();
  if (keys.size() != items.size()) return {};
  QList<std::pair<QString, Shown>> byId;
  byId.reserve(items.size());
  for (qsizetype row = 0; row < items.size(); ++row) {
    QString id = idOf(*items[row]);
    if (id != keys[row]) return {};
    byId.append({std::move(id), Shown{items[row], {}, {}}});
  }
  return byId;
}

void KilnItemCustomTreeProxyModel::refreshLastUpdate(const QString& id) {
  const auto shown = shownById().constFind(id);
  // The time is worked out before the lock is taken, to hold it briefly. The 0 for an unknown id
  // is not stored; such an id is removed from the map below.
  const qint64 time = shown == shownById().cend() ? 0 : lastUpdateOf(*shown);
  const QMutexLocker lock(&_lastUpdatesLock);
  settleLastUpdates();
  if (shown == shownById().cend()) {
    _lastUpdates.remove(id);
  } else {
    _lastUpdates.insert(id, time);
  }
}

// Bookkeeping

void KilnItemCustomTreeProxyModel::forget(const Item& node) {
  // Must run while the node is still attached. A group row leaves _levelRows; another node leaves
  // its id's places or, if it is not there, the copies. The id's entry stays even without places,
  // so a later batch still finds it; the recursion does the same for the rows below.
  if (node->isLevel()) {
    _levelRows.remove(pathOf(node));
  } else {
    const auto shown = shownById().find(idOf(*node));
    if (shown != shownById().end() && !shown->places.removeOne(node)) shown->copies.removeOne(node);
    refreshLastUpdate(idOf(*node));
  }
  for (int row = 0; row < node->childCount(); ++row) forget(node->child(row));
}

void KilnItemCustomTreeProxyModel::changedBelow(const Item& node) {
  // A layout change tells the whole tree anew.
  if (_inLayout) return;
  for (Item up = node; up && up != _root; up = up->parent()) {
    // Announced with all above it already.
    if (_changedBelow.contains(up.get())) return;
    // The stored pointer keeps the group alive, so its address cannot pass to another node while
    // it serves as a key here.
    _changedBelow.insert(up.get(), up);
  }
}

// At least 1, since 0 would make even a batch that moves nothing a layout change.
void KilnItemCustomTreeProxyModel::setLayoutMoves(int moves) {
  _layoutMoves = qMax(moves, 1);
}

void KilnItemCustomTreeProxyModel::beginLayoutBatch() {
  // Emitted while the tree is still unchanged, so slots can take persistent indexes of the old
  // layout.
  emit layoutAboutToBeChanged();
  _inLayout = true;
}

void KilnItemCustomTreeProxyModel::endLayoutBatch() {
  // Every persistent index points at a node that is in the tree or kept alive since the batch
  // began: nodes are read through them before they may go.
  const QModelIndexList from = persistentIndexList();
  // Matches from entry by entry. A node that is no longer in the tree gets an invalid index, which
  // ends its persistent index.
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    auto* node = static_cast<type::KilnItem*>(index.internalPointer());
    to.append(node ? indexOf(node->shared(), index.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  _inLayout = false;
  // Removed nodes may go only now that no persistent index points at them.
  _keptAlive.clear();
  emit layoutChanged();
  for (const Item& level : std::exchange(_newLevels, {})) {
    const QModelIndex index = indexOf(level);
    // A group made in this batch and emptied again has no index and is not announced.
    if (index.isValid()) emit newLevel(index);
  }
}

void KilnItemCustomTreeProxyModel::keepChildrenAlive(const Item& node) {
  for (int row = 0; row < node->childCount(); ++row) _keptAlive.append(node->child(row));
}

void KilnItemCustomTreeProxyModel::announceChangesBelow() {
  // The set is taken out first, so changes made by a slot during the signals below are collected
  // in a fresh one.
  const auto changed = std::exchange(_changedBelow, {});
  QList<std::pair<int, QModelIndex>> labels;
  labels.reserve(changed.size());
  for (const Item& group : changed) {
    const QModelIndex label = indexOf(group);
    if (label.isValid()) labels.append({int(pathOf(group).size()), label});
  }
  // Outer groups are announced before those inside them: a has depth 1, a/x depth 2. Groups
  // removed since they were noted gave an invalid index and are not in the list.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& label : labels) emit dataChanged(label.second, label.second, shownRoles());
}

// Collects the names from the node up to the root, giving a, x for row x below a and an empty path
// for the root. It reads the node itself, because the text from data() has the row count added and
// would not match the keys of _levelRows.
KilnItemCustomTreeProxyModel::Path KilnItemCustomTreeProxyModel::pathOf(const Item& group) const {
  Path path;
  for (Item node = group; node && node != _root; node = node->parent()) {
    path.prepend(node->data(mainColumn).toString());
  }
  return path;
}

// An invalid index for the root and for a node that is not in the tree (any more).
QModelIndex KilnItemCustomTreeProxyModel::indexOf(const Item& node, int column) const {
  if (!node || node == _root) return {};
  // The whole chain is climbed, as a node can still hang below a group that has itself left the
  // tree.
  for (Item up = node; up != _root; up = up->parent()) {
    if (!up || up->childNumber() < 0) return {};
  }
  return createIndex(node->childNumber(), column, node.get());
}

// Here the values go in at construction, in contrast to copyOf(), which makes plain rows.
std::shared_ptr<type::KilnItem> KilnItemCustomTreeProxyModel::makeLevelRow(
    const QString& name) const {
  QList<QVariant> row(qMax(_root->columnCount(), 1));
  row[mainColumn] = name;
  return exception::makeShared<type::KilnItem>(row, nullptr);
}

// Returns the stored value, so a group row gives its bare name here, without the count that data()
// adds.
const QVariant& KilnItemCustomTreeProxyModel::dataFast(const QModelIndex& index, int role) const {
  if (!index.isValid() || !index.internalPointer()) return emptyValue();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return emptyValue();
  return itemOf(index)->data(index.column());
}

QModelIndex KilnItemCustomTreeProxyModel::index(int row, int column,
                                                const QModelIndex& parent) const {
  if (!_root || row < 0 || column < 0 || column >= _root->columnCount()) return {};
  // Children hang below the main column only, so a parent index in another column has none.
  if (parent.isValid() && (parent.column() != mainColumn || !parent.internalPointer())) return {};
  type::KilnItem* parentItem = parent.isValid() ? itemOf(parent) : _root.get();
  type::KilnItem* child = parentItem->childAt(row);
  return child ? createIndex(row, column, child) : QModelIndex();
}

Qt::ItemFlags KilnItemCustomTreeProxyModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = KilnItemRootModel::flags(index);
  // Only process-group leaders gain rows below a job or worker row; telling views so spares
  // them asking each row of a long group for children.
  if (index.isValid() && !_groupByProcessGroup && index.internalPointer()) {
    const type::KilnItem* item = itemOf(index);
    if (!item->isLevel() && item->childCount() == 0) flags |= Qt::ItemNeverHasChildren;
  }
  return flags;
}

QModelIndex KilnItemCustomTreeProxyModel::parent(const QModelIndex& index) const {
  if (!index.isValid() || !index.internalPointer()) return {};
  const auto up = itemOf(index)->parent();
  // The root has no index of its own, so rows directly below it report an invalid parent.
  if (!up || up == _root) return {};
  return createIndex(up->childNumber(), mainColumn, up.get());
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
      // A group named a with a descendant count of 3 reads "a (3)". The count is taken at each
      // call, which is why changes below a group have to be announced for its label.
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

// Changes this one node: other nodes of the same id keep their value, and the row stays in its
// group even if a level key depends on the cell.
bool KilnItemCustomTreeProxyModel::setData(const QModelIndex& index, const QVariant& value, int) {
  if (!index.isValid() || !index.internalPointer()) return false;
  if (!itemOf(index)->setData(index.column(), value)) return false;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

// A position equal to the row count appends. The new rows enter neither the id index nor
// _levelRows, so a batch does not find them by id.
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
  // Done while the rows are attached, since group paths are read through the parents.
  for (int row = position; row < position + count; ++row) forget(item->child(row));
  beginRemoveRows(parent, position, position + count - 1);
  item->removeChildren(position, count);
  endRemoveRows();
  // The labels above show a count that is now lower. A parent group left empty keeps its row here.
  changedBelow(item->shared());
  announceChangesBelow();
  return true;
}

}  // namespace model
