/*
 * Holds the process-wide store behind a mutex and hands it out by shared pointer, so a caller's
 * store stays alive even when install() replaces it meanwhile.
 */
#include "config/ISecurityStore.h"

#include <QAbstractItemModel>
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

std::shared_ptr<QAbstractItemModel> ISecurityStore::model(Table table) const {
  static_cast<void>(table);
  return nullptr;
}

void ISecurityStore::setCurrentRole(const QString& role) {
  static_cast<void>(role);
}

void ISecurityStore::setCurrentUser(const QString& user) {
  static_cast<void>(user);
}

std::shared_ptr<ISecurityStore> ISecurityStore::instance() {
  std::lock_guard lock(storeMutex);
  // Made on demand, so a call with nothing installed, or after install() with an empty pointer,
  // gets the open store and callers need no null check.
  if (!installedStore) installedStore = std::make_shared<OpenSecurityStore>();
  return installedStore;
}

void ISecurityStore::install(std::shared_ptr<ISecurityStore> store) {
  std::lock_guard lock(storeMutex);
  installedStore = std::move(store);
}

}  // namespace config
