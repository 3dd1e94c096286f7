#pragma once

#include <QAbstractItemModel>
#include <QMap>
#include <QPersistentModelIndex>

namespace model {

// Rows of the record models by job id and row key: a persistent index of the key cell.
template <class Key>
using IndexMap = QMap<int, QMap<Key, QPersistentModelIndex>>;

// Brings the map up to date with the rows under `parent`: entries whose rows are gone (every row
// of a model that was reset) are dropped, so the map does not grow with every job shown, then
// each row's key cell is stored under [job column as int][key column read by `key`].
template <class Key, class ReadKey>
void refreshIndexMap(IndexMap<Key>& map, const QAbstractItemModel* model, const QModelIndex& parent,
                     int jobColumn, int keyColumn, ReadKey key) {
  for (auto job = map.begin(); job != map.end();) {
    for (auto entry = job->begin(); entry != job->end();) {
      entry = entry->isValid() ? std::next(entry) : job->erase(entry);
    }
    job = job->isEmpty() ? map.erase(job) : std::next(job);
  }
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex cell = model->index(row, keyColumn, parent);
    const int jobId = model->index(row, jobColumn, parent).data(Qt::DisplayRole).toInt();
    map[jobId][key(cell.data(Qt::DisplayRole))] = QPersistentModelIndex(cell);
  }
}

}  // namespace model
