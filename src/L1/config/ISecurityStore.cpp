#include "config/ISecurityStore.h"

#include <mutex>

namespace config {

namespace {

class OpenSecurityStore : public ISecurityStore {
 public:
  bool userHasAccess(const QString&, const QString&, const QString&) const override { return true; }
  bool userExists(const QString&) const override { return true; }
  void createUser(const QString&) override {}
};

std::mutex storeMutex;
std::shared_ptr<ISecurityStore> installedStore;

}  // namespace

std::shared_ptr<ISecurityStore> ISecurityStore::instance() {
  std::lock_guard lock(storeMutex);
  if (!installedStore) installedStore = std::make_shared<OpenSecurityStore>();
  return installedStore;
}

void ISecurityStore::install(std::shared_ptr<ISecurityStore> store) {
  std::lock_guard lock(storeMutex);
  installedStore = std::move(store);
}

}  // namespace config
