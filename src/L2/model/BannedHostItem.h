#pragma once

#include <QList>
#include <QVariant>
#include <memory>

#include "ZxHost.h"
#include "model/KilnModelItem.h"
#include "model/UpdatableItem.h"

namespace model {

// One row: a worker banned from the farm, with a copy of its farm record.
class BannedHostItem : public UpdatableItem, public KilnModelItem<BannedHostItem> {
 public:
  // The record is copied when given; the root has none.
  BannedHostItem(const QList<QVariant>& values, const ZxHost* host,
                 const std::shared_ptr<BannedHostItem>& parent);

  const ZxHost& host() const { return _host; }

 private:
  ZxHost _host;
};

}  // namespace model
