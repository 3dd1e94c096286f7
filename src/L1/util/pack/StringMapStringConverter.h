#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of ordered text pairs: {"a":"1", "b":"2"} in list order; read as a Python dict.
class StringMapStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
