#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of choices: {"a", "b"}, "b" (the choices, then the current choice).
class ChoiceValueStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
