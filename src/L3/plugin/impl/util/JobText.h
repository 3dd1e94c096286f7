#pragma once

#include <QChar>
#include <QString>

// Texts of a job dictionary as a quoted Python literal holds them: the quoting that keeps a text
// inside its literal, and what Python reads back from it, worked out here without Python.
namespace plugin::impl {

// The text made safe inside a literal closed by quote: each run of backslashes that stands
// before such a quote or at the end is doubled, then each such quote gets a backslash.
QString escapeForQuote(const QString& text, QChar quote);

// What Python reads from the body of a (non-raw) literal: its escape sequences decoded and its
// line ends made line breaks. An escape Python refuses (\x without two hex digits, a short \u or
// \U, a code past U+10FFFF) and \N{...} stay as written rather than fail the text.
QString decodeLiteralBody(const QString& body);

// The value a literal closed by quote gives for the text escaped for it.
QString quotedValue(const QString& text, QChar quote);

}  // namespace plugin::impl
