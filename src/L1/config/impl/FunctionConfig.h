#pragma once

#include "config/IConfig.h"

namespace config::impl {

// An entry whose value lives wherever its two functions put it: every read runs the restore
// function, every write the store function. Both are required.
class FunctionConfig : public IConfig {
  Q_OBJECT

 public:
  FunctionConfig(const type::ConfigDetail& detail, const Callback& storeFunction,
                 const Callback& restoreFunction);

 protected:
  void store_() override;
  void restore_() override;
  void reset_() override;
  QString type_() const override;
  // The new entry has no functions.
  std::shared_ptr<IConfig> makeConfig_(const type::ConfigDetail& detail) const override;

 private:
  Callback _store;
  Callback _restore;
};

}  // namespace config::impl
