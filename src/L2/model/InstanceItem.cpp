#include "model/InstanceItem.h"

namespace model {

InstanceItem::InstanceItem(const QList<QVariant>& values, int jobId,
                           const std::shared_ptr<InstanceItem>& parent)
    : _values(values), _jobId(jobId), _parent(parent) {}

int InstanceItem::id() const {
  return _values.value(1).toInt();
}

}  // namespace model
