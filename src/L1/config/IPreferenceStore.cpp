#include "config/IPreferenceStore.h"

namespace config {

namespace {

IPreferenceStore::Factory& installed() {
  static IPreferenceStore::Factory factory;
  return factory;
}

}  // namespace

IPreferenceStore::~IPreferenceStore() = default;

void IPreferenceStore::install(const Factory& factory) {
  installed() = factory;
}

std::shared_ptr<IPreferenceStore> IPreferenceStore::store() {
  const Factory& factory = installed();
  return factory ? factory() : nullptr;
}

}  // namespace config
