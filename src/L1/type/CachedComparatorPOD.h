#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace type {

// The comparison codes of the filter language as the search reads them: every distinct code
// text, longest first, and the configuration key that owns each text.
struct CachedComparatorPOD {
  QList<QString> codes;
  QMap<QString, QString> codeToKey;
  QMap<QString, QString> filterTerms;
};

}  // namespace type
