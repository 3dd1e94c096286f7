#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <utility>

#include "model/FrameItem.h"
#include "model/IndexMap.h"
#include "model/RecordModel.h"
#include "type/KilnJob.h"

namespace model {

// The frames tree of the job details: one row per agenda item of one job. Other parts read the
// rows by column: 0 the first image path, 1 the job id, 2 the item id, 4 the status.
class FrameModel : public RecordModel<FrameModel, FrameItem> {
  Q_OBJECT

 public:
  explicit FrameModel(QObject* parent = nullptr);

  // Shows the agenda of `job` (no rows for an empty job). The job shown already keeps its rows
  // when its items are the same ones in the same order, or some added or removed at the end:
  // changed cells are signalled, rows are inserted or removed at the end, so views keep their
  // selection and place. Anything else is one reset.
  void update(const std::shared_ptr<type::KilnJob>& job);
  // The first and last column whose cells the last update may have changed; first above last
  // when it changed none.
  std::pair<int, int> changedColumns() const { return _changedColumns; }
  void setupModelData(const std::shared_ptr<FrameItem>& parent,
                      const std::shared_ptr<type::KilnJob>& job);

  // Every output path of every row, in row order.
  QStringList framePaths() const;
  QStringList frameNames() const;

  // The rows' item-id cells by job id and item id (as text), of the model filled last.
  static void traverseModel(const FrameModel* model, QModelIndex parent);
  static const IndexMap<QString>& modelDataMap();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The output-path list of a result text ("...(outputPaths=a,b)..."); empty when it has none.
  static QString outputPaths(const QString& result);

 private:
  bool refreshInPlace(const type::KilnJob& job);

  // The agenda the rows read, and its job: refreshed in place while the rows stay.
  std::shared_ptr<FrameItem::Agenda> _agenda;
  int _agendaJob = -1;
  std::pair<int, int> _changedColumns{0, -1};

  static IndexMap<QString> modelDataMap_;
  // Filed when first read after a fill: a persistent index per row is a large part of a big
  // job's fill, and little reads the map.
  static QPointer<const FrameModel> unfiled_;
};

}  // namespace model
