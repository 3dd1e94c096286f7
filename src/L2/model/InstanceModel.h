#pragma once

#include <QObject>
#include <memory>

#include "model/IndexMap.h"
#include "model/InstanceItem.h"
#include "model/RecordModel.h"
#include "type/KilnJob.h"

namespace model {

// The instances tree of the job details: one row per instance of one job. Other parts read the
// rows by column: 0 the job id, 1 the instance id, 2 the status, 3 the host.
class InstanceModel : public RecordModel<InstanceModel, InstanceItem> {
  Q_OBJECT

 public:
  explicit InstanceModel(QObject* parent = nullptr);

  // Replaces the rows with the instances of `job` (none for an empty job) in one reset.
  void update(const std::shared_ptr<type::KilnJob>& job);
  void setupModelData(const std::shared_ptr<InstanceItem>& parent,
                      const std::shared_ptr<type::KilnJob>& job);

  // The rows' instance-id cells by job id and instance id.
  static void traverseModel(const InstanceModel* model, QModelIndex parent);
  static const IndexMap<int>& modelDataMap() { return modelDataMap_; }

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The value of a single "key=value" allocation text; empty for anything else.
  static QString getAllocationValue(const QString& text);

 private:
  static IndexMap<int> modelDataMap_;
};

}  // namespace model
