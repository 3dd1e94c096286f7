/*
 * Holds the quoting rules the converters share: quotedStretches() undoes what quoted() writes, and
 * literalText() readies a stored text for the Python literal reader.
 */
#include "util/pack/IStringConverter.h"

namespace util::pack {

namespace {

const QString quoteInside = QStringLiteral("\"'\"'\"");
// What follows the closing quote of a stretch that goes on with a quote.
const QString quoteGoesOn = QStringLiteral("'\"'\"");

}  // namespace

IStringConverter::~IStringConverter() = default;

QString IStringConverter::quoted(const QString& text) {
  QString inside = text;
  return QLatin1Char('"') + inside.replace(QLatin1Char('"'), quoteInside) + QLatin1Char('"');
}

QStringList IStringConverter::quotedStretches(const QString& text) {
  QStringList stretches;
  qsizetype at = text.indexOf(QLatin1Char('"'));
  while (at >= 0) {
    QString stretch;
    qsizetype end = text.indexOf(QLatin1Char('"'), at + 1);
    // A quote without a partner ends the reading, and its unfinished stretch is dropped.
    if (end < 0) break;
    stretch += text.mid(at + 1, end - at - 1);
    // For a"b, stored as "a"'"'"b", the stretch first ends after a; the next four characters
    // match, so a quote and b are joined on.
    while (text.mid(end + 1, quoteGoesOn.size()) == quoteGoesOn) {
      const qsizetype from = end + 1 + quoteGoesOn.size();
      const qsizetype next = text.indexOf(QLatin1Char('"'), from);
      if (next < 0) break;
      stretch += QLatin1Char('"') + text.mid(from, next - from);
      end = next;
    }
    stretches << stretch;
    // The search starts past the closing quote, which would otherwise open a new stretch.
    at = text.indexOf(QLatin1Char('"'), end + 1);
  }
  return stretches;
}

QString IStringConverter::literalText(const QString& text) {
  QString doubled = text;
  return doubled.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

}  // namespace util::pack
