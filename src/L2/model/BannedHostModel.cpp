/*
 * Fills a flat table of banned workers: the constructor makes a root item whose values are the
 * column titles, then setupModelData() asks the farm and appends one child per record. It appends
 * without clearing, so a parent that already has rows keeps them.
 */
#include "model/BannedHostModel.h"

#include "ZxHostList.h"
#include "farm/RecordConversion.h"
#include "zxquery.h"

namespace model {

BannedHostModel::BannedHostModel(QObject* parent)
    : RecordModel(this,
                  exception::makeShared<BannedHostItem>(
                      QList<QVariant>{QStringLiteral("Name"), QStringLiteral("IP Address"),
                                      QStringLiteral("MAC")},
                      nullptr, nullptr),
                  parent) {
  setupModelData(rootItem());
}

void BannedHostModel::setupModelData(const std::shared_ptr<BannedHostItem>& parent) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent bannedHost item"));
  ZxHostList hosts;
  zxbannedworkers(hosts);
  for (int i = 0; i < hosts.length(); ++i) {
    const ZxHost* host = hosts.get(i);
    if (!host) continue;
    // In the order of the titles given to the root.
    const QList<QVariant> values{farm::zxText(host->name()),
                                 farm::zxText(host->address().stringvalue()),
                                 farm::zxText(host->macaddress().value())};
    // The record belongs to the local list, hence the item's copy.
    parent->appendChild(std::make_shared<BannedHostItem>(values, host, parent));
  }
}

}  // namespace model
