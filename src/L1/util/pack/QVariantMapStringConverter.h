#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of maps: {"key":"text", "flag":true}, in key order; read as a Python dict.
class QVariantMapStringConverter : public IStringConverter {
 public:
  QString storeVariantMap(const QVariantMap& map) const;

 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
