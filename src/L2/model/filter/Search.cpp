#include "model/filter/Search.h"

#include <QDateTime>

#include "model/Term.h"
#include "model/filter/FilterTerms.h"

namespace model::filter {

QString cellText(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) {
    return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss ap"));
  }
  return value.toString();
}

Search::Search(const QString& text, bool withClauses, FreeText freeText,
               const QMap<QString, int>& columnNames) {
  if (text.isEmpty()) return;
  const QMap<QString, QString> filterTerms = getFilterTerms();
  const QStringList clauses =
      withClauses ? text.split(filterTerms.value(QStringLiteral("UI_FILTER_OR_SEPARATOR")),
                               Qt::KeepEmptyParts, Qt::CaseSensitive)
                  : QStringList{text};
  for (const QString& clauseText : clauses) {
    QList<Compiled> clause;
    for (const Term& term : Term::parseClause(clauseText, filterTerms)) {
      Compiled compiled;
      compiled.malformed = term.malformed;
      if (term.isFieldTerm()) {
        compiled.column = columnNames.value(term.field, 0);
        if (!term.malformed) compiled.field = term.comparator->bind(term.value);
      } else {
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
