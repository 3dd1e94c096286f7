#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of bytes in Base64 (standard alphabet, padded); read leniently.
class QByteArrayStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
