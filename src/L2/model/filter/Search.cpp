/*
 * Turns search text, or clauses already split, into compiled terms that rows can be matched
 * against cheaply. Both constructors first take a copy of the current filter language, then
 * compile() parses each term with it. An empty input leaves no clauses, and such a search matches
 * every row.
 */
#include "model/filter/Search.h"

#include <QDateTime>

#include "model/Term.h"
#include "model/filter/FilterTerms.h"

namespace model::filter {

QString cellText(const QVariant& value) {
  // The "ap" marker makes hh a 12-hour field: 15:04:05 reads "03:04:05 pm". An invalid date-time
  // gives an empty text.
  if (value.typeId() == QMetaType::QDateTime) {
    return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss ap"));
  }
  return value.toString();
}

Search::Search(const QString& text, bool withClauses, FreeText freeText,
               const QMap<QString, int>& columnNames) {
  if (text.isEmpty()) return;
  // Must come before the splitting and compile(), which read the separators and terms from this
  // copy; isCurrent() later compares against the same copy.
  _language = currentLanguage();
  const QString termSeparator = _language.terms.value(QStringLiteral("UI_FILTER_TERM_SEPARATOR"));
  const QStringList clauses =
      withClauses ? text.split(_language.terms.value(QStringLiteral("UI_FILTER_OR_SEPARATOR")),
                               Qt::KeepEmptyParts, Qt::CaseSensitive)
                  : QStringList{text};
  QList<QStringList> split;
  for (const QString& clause : clauses) {
    // Empty parts are kept, so a trailing separator adds an empty term to the clause.
    split.append(clause.split(termSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive));
  }
  compile(split, freeText, columnNames);
}

Search::Search(const QList<QStringList>& clauses, FreeText freeText,
               const QMap<QString, int>& columnNames) {
  if (clauses.isEmpty()) return;
  _language = currentLanguage();
  compile(clauses, freeText, columnNames);
}

void Search::compile(const QList<QStringList>& clauses, FreeText freeText,
                     const QMap<QString, int>& columnNames) {
  for (const QStringList& terms : clauses) {
    QList<Compiled> clause;
    for (const QString& text : terms) {
      const Term term = Term::parse(text, _language.terms);
      Compiled compiled;
      compiled.malformed = term.malformed;
      if (term.isFieldTerm()) {
        compiled.column = columnNames.value(term.field, 0);
        // A malformed field term keeps an empty matcher; holds() tests the malformed flag first
        // and so never takes it for free text.
        if (!term.malformed) compiled.field = term.comparator->bind(term.value);
      } else {
        // The wildcard form is anchored: "run" matches a cell "RUN" but not "running", while as a
        // regular expression it is found in both.
        compiled.freeText =
            QRegularExpression(freeText == FreeText::Wildcard
                                   ? QRegularExpression::wildcardToRegularExpression(term.value)
                                   : term.value,
                               QRegularExpression::CaseInsensitiveOption);
        // A pattern that does not compile matches nothing.
        compiled.malformed = !compiled.freeText.isValid();
      }
      clause.append(compiled);
    }
    _clauses.append(clause);
  }
}

}  // namespace model::filter
