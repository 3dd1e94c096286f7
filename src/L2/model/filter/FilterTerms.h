#pragma once

#include <QMap>
#include <QString>
#include <memory>

#include "model/filter/Comparator.h"

// The filter language of the lists' search fields. A search is OR clauses split at the
// UI_FILTER_OR_SEPARATOR text (only where a view takes clauses), each a list of terms split at
// the UI_FILTER_TERM_SEPARATOR text. A term holding a comparison code is a field term, the
// lower-cased column header, the code and a value ("status:=run"); any other term is free text.
namespace model::filter {

// The eight entries of the language, key -> current text. Rebuilt on the first use 10 s after
// the last build (on the application's clock), so a changed setting shows within that time.
QMap<QString, QString> getFilterTerms();
// The comparator whose code text occurs in the term, codes tried longest first, so ":>=" wins
// over ":>"; null for free text and for a text owned by a separator entry.
std::shared_ptr<Comparator> getComparator(const QString& term);

// What a term is read with at this moment: the filter terms map and the map the comparator
// lookup was built from. The two caches are rebuilt apart, each 10 s after its own build, so a
// term read from both may meet an old code in one and a new one in the other.
struct Language {
  QMap<QString, QString> terms;
  QMap<QString, QString> comparatorTerms;
  bool operator==(const Language& other) const = default;
};
Language currentLanguage();

}  // namespace model::filter
