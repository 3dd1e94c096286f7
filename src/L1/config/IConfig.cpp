#include "config/IConfig.h"

namespace config {

IConfig::IConfig(const type::ConfigDetail& detail) : _details(detail) {}

IConfig::~IConfig() = default;

QVariant& IConfig::value() {
  restore_();
  return _value;
}

void IConfig::setValue(const QVariant& value, bool quiet) {
  _value = value;
  store_();
  if (!quiet) emit valueChanged(_value);
}

const type::ConfigDetail& IConfig::details() const {
  return _details;
}

}  // namespace config
