/*
 * Cuts a search clause into terms, and each term into field, code and value when a comparator is
 * found for it.
 */
#include "model/Term.h"

#include "model/filter/FilterTerms.h"

namespace model {

Term Term::parse(const QString& text, const QMap<QString, QString>& filterTerms) {
  Term term;
  term.comparator = filter::getComparator(text);
  if (!term.comparator) {
    term.value = text;
    return term;
  }
  const QString code = filterTerms.value(term.comparator->code());
  const QStringList parts =
      code.isEmpty() ? QStringList() : text.split(code, Qt::KeepEmptyParts, Qt::CaseSensitive);
  // With "=" as the code, "a=b" gives two parts but "a=b=c" three. A code missing from the map
  // gives none, which is malformed too, with the comparator still set.
  if (parts.size() != 2) {
    term.malformed = true;
    return term;
  }
  term.field = parts[0];
  term.code = code;
  term.value = parts[1];
  return term;
}

QList<Term> Term::parseClause(const QString& text, const QMap<QString, QString>& filterTerms) {
  QList<Term> terms;
  const QString separator = filterTerms.value(QStringLiteral("UI_FILTER_TERM_SEPARATOR"));
  for (const QString& piece : text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive)) {
    terms.append(parse(piece, filterTerms));
  }
  return terms;
}

}  // namespace model
