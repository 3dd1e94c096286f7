/*
 * Fills a row's values and, unless the host is null, copies its farm record.
 */
#include "model/BannedHostItem.h"

namespace model {

BannedHostItem::BannedHostItem(const QList<QVariant>& values, const ZxHost* host,
                               const std::shared_ptr<BannedHostItem>& parent)
    : KilnModelItem(values, parent) {
  if (host) _host = *host;
}

}  // namespace model
