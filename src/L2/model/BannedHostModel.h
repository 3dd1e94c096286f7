#pragma once

#include <QObject>
#include <memory>

#include "model/BannedHostItem.h"
#include "model/RecordModel.h"

namespace model {

// The workers banned from the farm, read from the supervisor at construction and at update().
class BannedHostModel : public RecordModel<BannedHostModel, BannedHostItem> {
  Q_OBJECT

 public:
  explicit BannedHostModel(QObject* parent = nullptr);

  // One farm request (blocking); a failed one gives no rows.
  void setupModelData(const std::shared_ptr<BannedHostItem>& parent);
  void update();

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

}  // namespace model
