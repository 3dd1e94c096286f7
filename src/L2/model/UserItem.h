#pragma once

#include <QList>
#include <QVariant>
#include <memory>

#include "ZxAccess.h"
#include "model/KilnModelItem.h"
#include "model/UpdatableItem.h"

namespace model {

// One row of the user table: a farm user, with a copy of the access record it was read from.
// Shared pointers own it; it has no Qt parent.
class UserItem : public UpdatableItem, public KilnModelItem<UserItem> {
 public:
  // The record is copied when given; the root has a default one.
  UserItem(const QList<QVariant>& values, const ZxAccess* access,
           const std::shared_ptr<UserItem>& parent);

  const ZxAccess& access() const { return _access; }

 private:
  ZxAccess _access;
};

}  // namespace model
