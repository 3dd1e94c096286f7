#pragma once

// A central preference store that knows no preference and stores nothing; tests override what
// they need of it.

#include <QStringList>
#include <QVariant>
#include <memory>

#include "config/IPreferenceStore.h"

namespace kilntest {

class NoPreferenceStore : public config::IPreferenceStore {
 public:
  std::shared_ptr<preference::Preference> preferenceForUser(const QString&, const QString&,
                                                            const QVariant&) override {
    return nullptr;
  }
  void createPreference(const QString&, const QString&, const QString&, int, int) override {}
  bool setValueForUserPreference(const std::shared_ptr<preference::Preference>&) override {
    return false;
  }
  void removeValueForUserPreference(const std::shared_ptr<preference::Preference>&) override {}
  bool preferenceExistsForUser(const std::shared_ptr<preference::Preference>&) override {
    return false;
  }
  QStringList levels() override { return {}; }
};

}  // namespace kilntest
