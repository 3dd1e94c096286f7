#pragma once

#include <QList>
#include <QVariant>
#include <memory>

#include "ZxDuty.h"
#include "model/KilnModelItem.h"
#include "model/UpdatableItem.h"

namespace model {

// One row: a instance running now on a worker, with a copy of its farm record.
class RunningInstanceItem : public UpdatableItem, public KilnModelItem<RunningInstanceItem> {
 public:
  // The record is copied when given; the root has none.
  RunningInstanceItem(const QList<QVariant>& values, const ZxDuty* duty,
                      const std::shared_ptr<RunningInstanceItem>& parent);

  const ZxDuty& duty() const { return _duty; }

 private:
  ZxDuty _duty;
};

}  // namespace model
