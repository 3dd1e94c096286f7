#pragma once

#include <QString>
#include <QVariant>

#include "type/ConfigDetail.h"

namespace kilntest {

// A setting of the tests' own area, outside the catalogue.
inline type::ConfigDetail testDetail(const char* key, const QVariant& defaultValue) {
  return {QStringLiteral("Test"),
          QStringLiteral("Tests"),
          QString::fromLatin1(key),
          QStringLiteral("Test setting"),
          QString(),
          defaultValue,
          0,
          true};
}

}  // namespace kilntest
