#pragma once

#include <QList>
#include <QVariant>
#include <memory>

#include "model/KilnModelItem.h"

namespace model {

// One row of the instances tree: an instance of a job.
class InstanceItem : public KilnModelItem<InstanceItem> {
 public:
  InstanceItem(const QList<QVariant>& values, int jobId,
               const std::shared_ptr<InstanceItem>& parent = nullptr);

  // The instance number, column 1; 0 when it is not a number.
  int id() const;
  int jobId() const { return _jobId; }

 private:
  int _jobId;
};

}  // namespace model
