#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of maps of maps: the Base64 of their Qt data-stream form; a stream that ends
// early reads as an empty map.
class QVariantMapMapStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
