/*
 * Colours text blocks by running a list of regular expressions over each, and supplies such a list
 * for Python. Setting the rules makes Qt call highlightBlock for the whole document again; later
 * edits call it for the blocks they touch.
 */
#include "ui/widget/SyntaxHighlighter.h"

#include <QTextCharFormat>

namespace ui::widget {

HighlightRule HighlightRule::keywords(const QStringList& words, const QColor& colour, bool escape) {
  QStringList escaped;
  escaped.reserve(words.size());
  for (const QString& word : words)
    escaped.append(escape ? QRegularExpression::escape(word) : word);
  // The group makes both word boundaries apply to each word: "in" and "is" give \b(?:in|is)\b.
  // Without it the first boundary would belong to "in" alone and the last to "is" alone.
  return {QRegularExpression(QStringLiteral("\\b(?:%1)\\b").arg(escaped.join(QLatin1Char('|')))),
          colour};
}

SyntaxHighlighter::SyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SyntaxHighlighter::setRules(const QList<HighlightRule>& rules) {
  _rules = rules;
  // Compiles the patterns now instead of during the first matches. The loop works on the member,
  // so the caller's list is left alone.
  for (HighlightRule& rule : _rules) rule.pattern.optimize();
  rehighlight();
}

const QList<HighlightRule>& SyntaxHighlighter::rules() const {
  return _rules;
}

void SyntaxHighlighter::highlightBlock(const QString& text) {
  for (const HighlightRule& rule : _rules) {
    QTextCharFormat format;
    format.setForeground(rule.colour);
    QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      // A pattern may match the empty text, which has nothing to colour; the iterator still moves
      // on, so the loop ends.
      if (match.capturedLength() > 0)
        setFormat(int(match.capturedStart()), int(match.capturedLength()), format);
    }
  }
}

const QList<HighlightRule>& SyntaxHighlighter::pythonRules() {
  // Built on the first call and shared by later ones. The order matters, because setFormat
  // replaces what an earlier rule set on the same characters.
  static const QList<HighlightRule> rules = [] {
    QList<HighlightRule> made;
    made.append(HighlightRule::keywords(
        {"and",      "as",     "assert", "async",    "await", "break",  "class",
         "continue", "def",    "del",    "elif",     "else",  "except", "False",
         "finally",  "for",    "from",   "global",   "if",    "import", "in",
         "is",       "lambda", "None",   "nonlocal", "not",   "or",     "pass",
         "raise",    "return", "True",   "try",      "while", "with",   "yield"},
        QColor(0x1f, 0x6f, 0xd1)));
    made.append(HighlightRule::keywords(
        {"abs",    "all",  "any", "bool",  "dict",  "enumerate", "float", "int",   "isinstance",
         "len",    "list", "max", "min",   "print", "range",     "repr",  "round", "set",
         "sorted", "str",  "sum", "tuple", "type",  "zip",       "self"},
        QColor(0x8e, 0x44, 0xad)));
    // Takes 0x1F or 1_000.5e-3 as one number. The digit in "x1" stays plain, since no word
    // boundary stands before it.
    made.append({QRegularExpression(QStringLiteral(
                     "\\b(?:0[xX][0-9a-fA-F_]+|\\d[\\d_]*(?:\\.\\d*)?(?:[eE][+-]?\\d+)?)\\b")),
                 QColor(0xd3, 0x54, 0x00)});
    // Quoted on one line, escapes honoured.
    made.append({QRegularExpression(QStringLiteral(R"('(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")")),
                 QColor(0x2e, 0x8b, 0x57)});
    // Last in the list, so keywords, numbers and quotes inside a comment take the comment's
    // colour.
    made.append({QRegularExpression(QStringLiteral("#.*$")), QColor(0x80, 0x80, 0x80)});
    return made;
  }();
  return rules;
}

}  // namespace ui::widget
