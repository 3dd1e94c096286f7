#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Python literals read in C++, for texts that must be read often and fast (a table editor's
// value on every write) and that come from users: nothing is evaluated and nothing runs.
namespace util {

class LiteralReader {
 public:
  // Deeper nesting or a longer text is refused rather than read.
  static constexpr int maxDepth = 64;
  static constexpr qsizetype maxLength = 1 << 20;

  // One literal: texts in either quote kind (prefixes r, u and b, triple quotes, escapes,
  // adjacent texts joined), numbers, True, False, None, lists, tuples, sets and dicts, with
  // comments and line breaks where Python allows them. Texts are QString, whole numbers
  // qlonglong (double beyond its range), other numbers double, None an invalid QVariant, lists,
  // tuples and sets QVariantList, dicts QVariantMap keyed by their keys' text(), a later equal
  // key replacing an earlier one. Anything else, a text left over, or a bound passed gives
  // nothing.
  static std::optional<QVariant> read(const QString& text);

  // A scalar as Qt writes it (true, false, 5, 1.5, the text itself); None, containers and
  // values Qt does not turn into text give the empty text.
  static QString text(const QVariant& value);

  // The value of a hexadecimal digit, either case; -1 for any other character.
  static int hexDigit(QChar ch);
};

}  // namespace util
