#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

// Stored texts read as Python literals by the interpreter's literal evaluator (ast.literal_eval:
// texts, numbers, True, False, None, lists, tuples and dicts only; nothing runs). The text is
// handed to Python as a value. A text the evaluator rejects, or a literal of another shape,
// gives nothing. Callable from any thread.
namespace util::python {

// A dict literal; with bareBools the bare names true and false read as True and False.
std::optional<QVariantMap> readDictLiteral(const QString& text, bool bareBools);
// The entries of a dict literal as texts, in the order of the text.
std::optional<QList<std::pair<QString, QString>>> readDictPairs(const QString& text);
// A list (or tuple) literal as rows of texts: an element that is a list or tuple gives its
// entries, any other element a row of its own text.
std::optional<QList<QStringList>> readListRows(const QString& text);

}  // namespace util::python
