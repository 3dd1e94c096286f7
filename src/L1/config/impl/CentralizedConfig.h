#pragma once

#include <memory>

#include "config/IConfig.h"

namespace preference {
class Preference;
}

namespace config::impl {

// An entry kept in the central preference store as the login user's preference of its key. It
// reads the store at most once per cacheTimeoutInMsecs_ (on the application's monotonic clock) and
// follows the preference's mandate: a mandated entry is read-only and writes nothing. An entry the
// store cannot give a preference is invalid; the store then has switched central preferences off,
// which rebuilds the registry with local entries.
class CentralizedConfig : public IConfig {
  Q_OBJECT

 public:
  // The registry's prototype: area "Internal", no key.
  CentralizedConfig();
  explicit CentralizedConfig(const type::ConfigDetail& detail);
  ~CentralizedConfig() override;

  // Stores the preference's value, as last stored or read, for all users at the level, mandated
  // or not. An entry marked secret is never stored for all users.
  void saveDefault(const QString& level, bool mandated);
  // Removes the value of the preference's user at its level.
  void clearDefault();
  bool hasDefault();

  // Milliseconds a read value is kept before the preference is read again.
  static int cacheTimeoutInMsecs_;

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  QString comment_() const override;
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;
  QString dataTypeName_() const override;

 private:
  void startRefreshTimer();

  QString _username;
  std::shared_ptr<preference::Preference> _preference;
  // When the preference was last read, on util::Clock::steadyMs(); negative until the first.
  qint64 _readAtMs = -1;
};

}  // namespace config::impl
