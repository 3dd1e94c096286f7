#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of texts, as they are.
class QStringStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
