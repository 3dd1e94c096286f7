#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of real numbers; a text that is none reads as 0.
class DoubleStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
