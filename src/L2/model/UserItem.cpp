/*
 * Builds a user row that keeps its own access record, the default one when access is null.
 */
#include "model/UserItem.h"

namespace model {

UserItem::UserItem(const QList<QVariant>& values, const ZxAccess* access,
                   const std::shared_ptr<UserItem>& parent)
    : KilnModelItem(values, parent) {
  if (access) _access = *access;
}

}  // namespace model
