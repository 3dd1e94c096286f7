#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include "model/filter/Comparator.h"

namespace model {

// One term of a search text, read with a filter terms map (model::filter::getFilterTerms).
// A field term "name<code>value" is split at its code text, case-sensitively: field = the name
// as typed (not trimmed, not lower-cased), code = the code text, value = the rest. A term whose
// code occurs more than once does not split in two: it keeps field, code and value empty and is
// malformed, which no row satisfies. A term without a code is free text: field and code empty,
// value the whole term.
struct Term {
  QString field;
  QString code;
  QString value;
  std::shared_ptr<filter::Comparator> comparator;
  bool malformed = false;

  bool isFieldTerm() const { return comparator != nullptr; }

  static Term parse(const QString& text, const QMap<QString, QString>& filterTerms);
  // The terms of one clause, split at the term separator (empty pieces kept: an empty search
  // gives one empty free-text term).
  static QList<Term> parseClause(const QString& text, const QMap<QString, QString>& filterTerms);
};

}  // namespace model
