#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of decimal integers; a text that is none, or outside 32 bits, reads as 0.
class IntStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
