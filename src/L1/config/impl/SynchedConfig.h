#pragma once

#include "config/IConfig.h"
#include "config/impl/LocalConfig.h"

namespace config::impl {

// An entry kept in a local entry of its own and, once a source is attached, fed by the source:
// the source's value replaces the local one on attaching and on every change of the source;
// writes go to both.
class SynchedConfig : public IConfig {
  Q_OBJECT

 public:
  explicit SynchedConfig(const type::ConfigDetail& detail);

  void setSourceConfig(const std::shared_ptr<IConfig>& source);
  const std::shared_ptr<IConfig>& sourceConfig() const { return _source; }

  // On the source and then the local copy, each when it is a central entry.
  void saveDefault(const QString& level, bool mandated);
  void clearDefault();
  // Whether the source is a central entry with a default (so false without source).
  bool hasDefault();

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;
  QString dataTypeName_() const override;

 private:
  std::shared_ptr<IConfig> _source;
  std::shared_ptr<LocalConfig> _local;
};

}  // namespace config::impl
