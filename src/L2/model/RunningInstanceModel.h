#pragma once

#include <QObject>
#include <memory>

#include "model/RecordModel.h"
#include "model/RunningInstanceItem.h"

namespace model {

// The instances running now on the farm's workers, read from the supervisor at construction
// and at update().
class RunningInstanceModel : public RecordModel<RunningInstanceModel, RunningInstanceItem> {
  Q_OBJECT

 public:
  explicit RunningInstanceModel(QObject* parent = nullptr);

  // One farm request (blocking); a failed one gives no rows.
  void setupModelData(const std::shared_ptr<RunningInstanceItem>& parent);
  void update();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The slots a reservations text asks for ("host.processors=N"): N, or 0 without one or when
  // N does not fit an int.
  static int requestedSlots(const QString& reservations);
};

}  // namespace model
