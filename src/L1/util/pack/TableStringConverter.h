#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of tables: [["a", "b"], ["c"]]; read as a Python list of lists, or a dict whose
// entries are rows of two.
class TableStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
