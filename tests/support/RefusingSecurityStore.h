#pragma once

#include <QStringList>

#include "config/ISecurityStore.h"

namespace kilntest {

// A security store that grants every privilege but the ones named.
class RefusingSecurityStore : public config::ISecurityStore {
 public:
  explicit RefusingSecurityStore(QStringList refused) : _refused(std::move(refused)) {}
  bool userHasAccess(const QString& privilege, const QString&, const QString&) const override {
    return !_refused.contains(privilege);
  }
  bool userExists(const QString&) const override { return true; }
  void createUser(const QString&) override {}

 private:
  QStringList _refused;
};

}  // namespace kilntest
