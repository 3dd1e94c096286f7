#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "model/KilnItemRootModel.h"
#include "type/KilnItem.h"
#include "type/UpdateDetail.h"

namespace model {

// The flat list behind one live list: one top row per job or worker, merged from pushed or
// queried batches. The grouping tree may hang the same row items into its own nodes and
// re-point their parent links, so this model never follows those links: its rows are the
// root's children, always top rows, and it finds them through its own key index.
class KilnItemModel : public KilnItemRootModel {
  Q_OBJECT

 public:
  using BackgroundFunction = std::function<QVariant(const std::shared_ptr<type::KilnItem>&)>;

  KilnItemModel(const QList<QString>& columnNames, QObject* parent = nullptr);

  // Known keys are updated in place (one dataChanged per changed row); new keys are appended in
  // ascending key order, all in one row insertion.
  void update(const type::UpdateDetail& detail);
  // Ids as numbers or texts, matched by their text against the batch keys.
  void removeIds(const QList<QVariant>& ids);
  QList<std::shared_ptr<type::KilnItem>> items() const;
  // The rows' keys, in row order.
  const QList<QString>& keys() const { return _keyOfRow; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool insertRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int position, int count, const QModelIndex& parent = QModelIndex()) override;

 private:
  // Row numbers of the keys from row `from` on, after rows moved.
  void renumberFrom(int from);
  void shrinkAfterRemovals();

  // Row of each key, and the key of each row (empty for rows inserted without one).
  QHash<QString, int> _rowOfKey;
  QList<QString> _keyOfRow;
  BackgroundFunction _background;
};

}  // namespace model
