#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/KilnItemRootModel.h"
#include "model/LevelFunctions.h"
#include "model/TreeLevel.h"
#include "type/KilnItem.h"
#include "type/UpdateDetail.h"

namespace model {

// The nodes of one id in a grouping tree, in order. Most ids have one: it is held without an
// allocation of its own. Never holds a null node.
class KilnItemPlaces {
 public:
  using Item = std::shared_ptr<type::KilnItem>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Item;
    using difference_type = qsizetype;
    using pointer = const Item*;
    using reference = const Item&;

    const_iterator(const KilnItemPlaces* places, qsizetype at) : _places(places), _at(at) {}
    const Item& operator*() const { return (*_places)[_at]; }
    const Item* operator->() const { return &(*_places)[_at]; }
    const_iterator& operator++() {
      ++_at;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return _at == other._at; }
    bool operator!=(const const_iterator& other) const { return _at != other._at; }

   private:
    const KilnItemPlaces* _places;
    qsizetype _at;
  };

  qsizetype size() const { return _first ? 1 + _rest.size() : 0; }
  bool isEmpty() const { return !_first; }
  const Item& first() const { return _first; }
  const Item& operator[](qsizetype at) const { return at == 0 ? _first : _rest[at - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  bool contains(const Item& node) const { return node && (_first == node || _rest.contains(node)); }
  void append(const Item& node);
  bool removeOne(const Item& node);

 private:
  Item _first;
  QList<Item> _rest;
};

// What a grouping tree shows of one id.
struct KilnItemShown {
  std::shared_ptr<type::KilnItem> item;  // the id's row item, the first place when it has places
  KilnItemPlaces places;  // its rows under level rows (or the root), one per place of its keys
  QList<std::shared_ptr<type::KilnItem>> copies;  // under the rows of its process-group leader
};

}  // namespace model

// Both hold only pointers into the heap, so the tree's index may move its entries as bytes.
Q_DECLARE_TYPEINFO(model::KilnItemPlaces, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(model::KilnItemShown, Q_RELOCATABLE_TYPE);

namespace model {

// The grouping tree of a list: every distinct key of a level is a level row labelled
// "name (count)", and the list's rows hang under the level rows of their keys. A full build
// reads its source (a KilnItemModel), reusing the source's row items as its own nodes; an item
// shown in several groups gets a node of its own for every further place, sharing the record.
// With process-group nesting on, a leader job's row carries copies of the other jobs of its
// group.
//
// After the first build the tree follows the list's batches and removals itself, touching only
// the rows of their ids (found through an index from id to node) and announcing every change
// with the item-model signals of rows and cells, so views and proxies above keep their state.
// The outcome equals a full build over the same rows, except that moved and new rows and new
// level rows go last among their siblings, and that level rows removals left empty stay until
// the next batch.
class KilnItemCustomTreeProxyModel : public KilnItemRootModel {
  Q_OBJECT

 public:
  using BackgroundFunction = std::function<QVariant(const std::shared_ptr<type::KilnItem>&)>;

  explicit KilnItemCustomTreeProxyModel(QObject* parent = nullptr);

  // Not owned; its indexes must point at type::KilnItem nodes. Builds at once.
  void setSourceModel(QAbstractItemModel* model);
  // Levels take effect at the next build.
  void addLevel(const GetLevelKeyFunction& key, const LevelOrderFunction& order);
  void resetLevels();
  void build();
  // A full build from the source alone, after the source took a batch the tree has not seen:
  // later batches then apply as changes, as after a full build by `update`.
  void buildFromSource();
  // Rebuilds when the switch changes.
  void setGroupByProcessGroup(bool on);
  void setBackgroundRoleFunction(const BackgroundFunction& function);
  // The next batch rebuilds the tree from the source; forgets the process groups.
  void reset();
  // Batches that move the rows of at least this many ids to other groups change the tree under
  // one layout change instead of a signal per row: a sorting proxy above takes every moved row
  // as a change of its whole layout, so it settles once per batch rather than once per row.
  void setLayoutMoves(int moves);

  // Merges a batch: new ids get rows, known ones their values and record, and rows whose keys
  // changed move to the level rows of their new keys; level rows left empty go, those that
  // removals left empty too. The first batch after construction or reset() rebuilds from the
  // source instead, with the batch's rows that the source does not hold yet added.
  void update(const type::UpdateDetail& detail);
  // Every row of the ids leaves the tree, with the copies of them under leaders. Level rows left
  // empty stay, counting 0, until the next batch with a row or the next full build. Ids as
  // numbers or texts, matched by their text; a level row is never taken for an id.
  void removeIds(const QList<QVariant>& ids);
  // The ids, of the given (id -> farm seconds of the record's last change), that the tree does
  // not show or shows with an older record: the ones to query again. Sorted by text. Safe on
  // any thread while the GUI thread changes the tree: it reads only the last-change times,
  // which are kept apart under a lock.
  QList<QVariant> checkLastUpdates(const QMap<QString, qint64>& stamps) const;

  // The item's own value, without the label of level rows and without a copy; an empty value
  // for other roles than Display and Edit.
  const QVariant& dataFast(const QModelIndex& index, int role) const;
  // The nodes that show an id: its rows in the tree and the copies of it under group leaders.
  QList<std::shared_ptr<type::KilnItem>> itemsOf(const QString& id) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool insertRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;

 signals:
  // A level row made by a batch (never by a full build).
  void newLevel(QModelIndex index);

 private:
  using Item = std::shared_ptr<type::KilnItem>;
  using Path = QStringList;  // the group names from the top level down

  using Places = KilnItemPlaces;
  using Shown = KilnItemShown;
  // What a task fills for this thread to take once it is done.
  template <typename T>
  struct Pending {
    QFuture<void> done;
    std::shared_ptr<T> result;
  };

  // The rows of `batch`, when given, are merged into the source's rows first.
  void buildModel(const QList<const type::KilnItemData*>* batch = nullptr);
  QList<Item> sourceItems() const;
  // The places of an item: one path per combination of its level keys' names; none when a key
  // is an empty list. Without levels, the root.
  QList<Path> placesOf(const Item& item) const;
  // The same from the level keys' values, top level first.
  static QList<Path> placesOfKeys(const QList<QVariant>& keys);
  void buildLevels(const TreeLevel& level, const Item& parent, const Path& path, int depth);
  // Drops the copies of an earlier build and, with the switch on, gives a leader copies of the
  // members of its process group that the tree shows.
  void applyProcessGroupOrClearChildren(const Item& item);
  // Whether the process group a job is listed under changed.
  bool learnProcessGroup(const type::KilnItem& item);

  // Incremental steps; each announces what it changes.
  void insertNewItems(const QList<const type::KilnItemData*>& rows);
  // Places a node at the end of the group of `path`, making missing level rows.
  void placeNode(const Item& node, const Path& path);
  void appendNode(const Item& parent, const Item& node);
  // The level row of a path (the root for none), made with the missing ones above it.
  Item findInRootOrNew(const Path& path);
  // The cells of a node a batch row changed, first to last column; none when first > last.
  struct ChangedCells {
    Item node;
    int first;
    int last;
  };
  static ChangedCells applyRowNoting(const Item& node, const type::KilnItemData& row, int columns);
  // The id's rows that stand where its current keys do not place it, and the places it lacks.
  struct Misplaced {
    QList<Path> missing;
    QList<Item> loose;
  };
  Misplaced misplacedOf(const QString& id) const;
  // Moves, adds and drops the id's rows so that they stand at the places of its current keys.
  void movePlaces(const QString& id, const Misplaced& misplaced);
  void removeNode(const Item& node);
  // Removes level rows from `group` up while they are empty.
  void prune(Item group);
  // The same from each level row that removals left empty and that is still in the tree.
  void pruneLeftEmpty();
  // Makes the copies of a member match the rows of its leader.
  void syncCopies(int member);
  // After nodes of the id came or went: its copies, and the copies under its rows.
  void markGroupChange(const QString& id);
  // Drops the node and everything below it from the index.
  void forget(const Item& node);
  // The rows below `node` changed (rows came, went or took new values): it and the rows above
  // it are announced again at the end of the operation, the outermost first. A filter proxy
  // settles a change bottom up and takes a row in only below a parent it shows, so a row that
  // just became visible would otherwise miss the rows below it.
  void changedBelow(const Item& node);
  void announceChangesBelow();
  void beginLayoutBatch();
  // Points the persistent indexes at their nodes' new places, then announces the change and the
  // level rows the batch made.
  void endLayoutBatch();
  void keepChildrenAlive(const Item& node);

  Path pathOf(const Item& group) const;
  QModelIndex indexOf(const Item& node, int column = 0) const;
  Item nodeOf(const QModelIndex& index) const;
  Item makeLevelRow(const QString& name) const;
  // The farm seconds of the oldest record the tree shows of an id.
  qint64 lastUpdateOf(const Shown& shown) const;
  // The same of one node: the latest possible without a record.
  static qint64 lastUpdateOf(const type::KilnItem& node);
  // After the id's rows changed or went.
  void refreshLastUpdate(const QString& id);

  mutable QHash<QString, Shown> _shownById;
  mutable Pending<QHash<QString, Shown>> _pendingShown;
  // The level rows by path.
  QHash<Path, Item> _levelRows;
  // Level rows from which removals took rows since the last batch or build.
  QList<Item> _leftEmpty;
  // Process group -> the other jobs of the group, each once, in the order first seen; and the
  // group each of them is listed under.
  QMap<int, QList<int>> _groupMembers;
  QHash<int, int> _groupOf;
  BackgroundFunction _background;
  QList<LevelFunctions> _levels;
  // The levels of the last build, which batches follow until the next.
  QList<LevelFunctions> _shownLevels;
  QAbstractItemModel* _source = nullptr;
  bool _groupByProcessGroup = false;
  bool _fullBuild = true;
  int _layoutMoves = 2;
  // Within a batch applied as one layout change: no row signals; removed nodes stay alive until
  // the persistent indexes are moved, new level rows are announced after the change.
  bool _inLayout = false;
  QList<Item> _keptAlive;
  QList<Item> _newLevels;
  // Within one batch: ids whose process-group copies need a look, and the rows to announce again.
  QSet<QString> _groupChanges;
  QHash<type::KilnItem*, Item> _changedBelow;
  // What checkLastUpdates reads off the GUI thread: written on the GUI thread under the lock,
  // never read there.
  // Installs the index a full build left to a task. Under the lock.
  void settleLastUpdates() const;
  // The index from id to nodes, once a task building it is done.
  QHash<QString, Shown>& shownById() const;
  // The source's rows with their ids, when they are a flat list whose ids cannot repeat;
  // else nothing.
  QList<std::pair<QString, Shown>> distinctSourceIds(const QList<Item>& items) const;

  mutable QMutex _lastUpdatesLock;
  mutable QHash<QString, qint64> _lastUpdates;
  mutable Pending<QHash<QString, qint64>> _pendingLastUpdates;
};

}  // namespace model
