#pragma once

#include "util/pack/IStringConverter.h"

namespace util::pack {

// The stored text of paths: the path's text; read back without native separators.
class PathStringConverter : public IStringConverter {
 protected:
  QString variantToString_(const QVariant& value) const override;
  QVariant stringToVariant_(const QString& text) const override;
};

}  // namespace util::pack
