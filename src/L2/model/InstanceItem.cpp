/*
 * Holds one row's cells and job id; a row with fewer than two columns gives id 0.
 */
#include "model/InstanceItem.h"

namespace model {

InstanceItem::InstanceItem(const QList<QVariant>& values, int jobId,
                           const std::shared_ptr<InstanceItem>& parent)
    : KilnModelItem(values, parent), _jobId(jobId) {}

int InstanceItem::id() const {
  return columnCount() > 1 ? data(1).toInt() : 0;
}

}  // namespace model
