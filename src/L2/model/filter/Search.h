#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "model/filter/Comparator.h"
#include "model/filter/FilterTerms.h"

namespace model::filter {

// The text of a value as the filter reads it: date-times as "yyyy/MM/dd hh:mm:ss ap".
QString cellText(const QVariant& value);

// A search compiled for the filter language of one moment: its clauses, each field term bound
// to its column and to its comparator with the value prepared, each free-text term compiled.
// Rows are matched as if each read its terms anew; the owner compiles again once the language
// is no longer the one compiled for (isCurrent), so a changed code or separator applies from
// the next row, as soon as the language's caches give it.
class Search {
 public:
  // How a free-text term is read: as a regular expression searched in the text (the grouping
  // tree) or as a wildcard pattern that must match the whole text (plain record lists).
  enum class FreeText { RegularExpression, Wildcard };

  Search() = default;
  // The text split into terms at the term separator, with clauses first at the OR separator.
  // A field name missing from columnNames means column 0.
  Search(const QString& text, bool withClauses, FreeText freeText,
         const QMap<QString, int>& columnNames);
  // Clauses already split into terms.
  Search(const QList<QStringList>& clauses, FreeText freeText,
         const QMap<QString, int>& columnNames);

  bool isEmpty() const { return _clauses.isEmpty(); }
  // Compiled for the language of this moment; an empty search needs none.
  bool isCurrent() const { return isEmpty() || _language == currentLanguage(); }

  // cell(column) gives a cell's text; parentText() the text of the row's parent, or nothing
  // when the row has none. A free-text term holds when one of freeTextColumns, in order, or else
  // the parent matches.
  template <typename Cell, typename Parent>
  bool matches(const Cell& cell, const QList<int>& freeTextColumns,
               const Parent& parentText) const {
    if (_clauses.isEmpty()) return true;
    for (const QList<Compiled>& clause : _clauses) {
      bool all = true;
      for (const Compiled& term : clause) {
        if (!holds(term, cell, freeTextColumns, parentText)) {
          all = false;
          break;
        }
      }
      if (all) return true;
    }
    return false;
  }

 private:
  struct Compiled {
    bool malformed = false;
    int column = 0;
    Matcher field;
    QRegularExpression freeText;
  };

  template <typename Cell, typename Parent>
  static bool holds(const Compiled& term, const Cell& cell, const QList<int>& freeTextColumns,
                    const Parent& parentText) {
    if (term.malformed) return false;
    if (term.field) return term.field(cell(term.column));
    for (int column : freeTextColumns) {
      if (term.freeText.match(cell(column)).hasMatch()) return true;
    }
    const std::optional<QString> parent = parentText();
    return parent && term.freeText.match(*parent).hasMatch();
  }

  void compile(const QList<QStringList>& clauses, FreeText freeText,
               const QMap<QString, int>& columnNames);

  QList<QList<Compiled>> _clauses;
  Language _language;
};

}  // namespace model::filter
