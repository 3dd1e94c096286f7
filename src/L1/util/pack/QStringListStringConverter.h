#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of text lists: {"a", "b"}; read as every quoted stretch in order.
class QStringListStringConverter : public IStringConverter {
 public:
  QString storeStringList(const QStringList& list) const;

 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
