#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/KilnItemRootModel.h"
#include "model/LevelFunctions.h"
#include "model/TreeLevel.h"
#include "type/KilnItem.h"

namespace model {

// The grouping tree of a list: every distinct key of a level is a level row labelled
// "name (count)", and the list's rows hang under the level rows of their keys. It reads its
// source (a KilnItemModel) only in a full build, reusing the source's row items as its own
// nodes; an item shown in several groups gets a node of its own for every further place,
// sharing the record. With process-group nesting on, a leader job's row carries copies of the
// other jobs of its group.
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
  // Rebuilds when the switch changes.
  void setGroupByProcessGroup(bool on);
  void setBackgroundRoleFunction(const BackgroundFunction& function);
  // Forgets the ids and process groups; the rows stay until the next build.
  void reset();

  // The item's own value, without the label of level rows and without a copy; an empty value
  // for other roles than Display and Edit.
  const QVariant& dataFast(const QModelIndex& index, int role) const;
  // The nodes that show an id: its rows in the tree and the copies of it under group leaders.
  QList<std::shared_ptr<type::KilnItem>> itemsOf(const QString& id) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool insertRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  void buildModel();
  QList<std::shared_ptr<type::KilnItem>> sourceItems() const;
  // Files the item under the groups of its keys, a node of its own for every place after the
  // first, each registered under the item's id.
  void groupIntoLevels(TreeLevel& result, const std::shared_ptr<type::KilnItem>& item);
  void addShown(const QString& id, const std::shared_ptr<type::KilnItem>& node);
  void buildLevels(const TreeLevel& level, const std::shared_ptr<type::KilnItem>& parent,
                   int depth);
  // Drops the copies of an earlier build and, with the switch on, gives a leader copies of the
  // members of its process group that the tree shows.
  void applyProcessGroupOrClearChildren(const std::shared_ptr<type::KilnItem>& item);
  void learnProcessGroup(const type::KilnItem& item);
  void rememberParentIndexes(const std::shared_ptr<type::KilnItem>& node);
  int rowOf(type::KilnItem* node) const;

  // Every node that shows an id, rows and copies, as of the last build: the first, then the
  // others (few: most ids show once).
  QHash<QString, std::shared_ptr<type::KilnItem>> _firstShown;
  QHash<QString, QList<std::shared_ptr<type::KilnItem>>> _moreShown;
  // Process group -> the other jobs of the group, each once, in the order first seen.
  QMap<int, QList<int>> _groupMembers;
  BackgroundFunction _background;
  QList<LevelFunctions> _levels;
  QAbstractItemModel* _source = nullptr;
  // This model's index of each node that has children, for parent(): the row items it shares
  // with the flat model keep no index of either model.
  QHash<const type::KilnItem*, QPersistentModelIndex> _parentIndexes;
  bool _groupByProcessGroup = false;
};

}  // namespace model
