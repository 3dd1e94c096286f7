#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of flags: "true" or "false"; true exactly when the text holds "true" in any
// letter case.
class BoolStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
