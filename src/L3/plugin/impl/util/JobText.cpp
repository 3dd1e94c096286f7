/*
 * Quotes a text so that it stays inside a Python literal, and works out without running Python
 * what such a literal reads back as. quotedValue chains the two: the text goes through
 * escapeForQuote and the result straight through decodeLiteralBody. The functions keep no state,
 * and an escape that cannot be decoded is copied through instead of failing.
 */
#include "plugin/impl/util/JobText.h"

#include "util/LiteralReader.h"

namespace plugin::impl {

namespace {

// The code of exactly digits hex digits at from; -1 when they are not there or name no
// character.
qint64 hexCode(const QString& text, qsizetype from, int digits) {
  if (from + digits > text.size()) return -1;
  qint64 code = 0;
  for (int index = 0; index < digits; ++index) {
    const int digit = util::LiteralReader::hexDigit(text.at(from + index));
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  // A qint64 holds eight hex digits, up to FFFFFFFF, without overflow, so the range check can wait
  // until all digits are in.
  return code > 0x10FFFF ? -1 : code;
}

void appendCode(QString& out, qint64 code) {
  const char32_t unit = char32_t(code);
  out.append(QString::fromUcs4(&unit, 1));
}

}  // namespace

// Take the text a\" with the quote ": the backslash is copied and sets run to 1, then the quote
// puts two more backslashes before itself, giving a\\\", which reads back as a\".
QString escapeForQuote(const QString& text, QChar quote) {
  QString out;
  out.reserve(text.size() + 8);
  qsizetype run = 0;  // backslashes just written
  for (const QChar ch : text) {
    if (ch == quote) {
      out.append(QString(run + 1, QLatin1Char('\\')));
      run = 0;
    } else {
      run = ch == QLatin1Char('\\') ? run + 1 : 0;
    }
    out.append(ch);
  }
  // Backslashes at the end are doubled, as an odd one would escape the closing quote.
  out.append(QString(run, QLatin1Char('\\')));
  return out;
}

QString decodeLiteralBody(const QString& body) {
  QString out;
  out.reserve(body.size());
  const qsizetype size = body.size();
  for (qsizetype at = 0; at < size; ++at) {
    const QChar ch = body.at(at);
    if (ch == QLatin1Char('\r')) {  // Python reads every line end of its source as \n
      if (at + 1 < size && body.at(at + 1) == QLatin1Char('\n')) ++at;
      out.append(QLatin1Char('\n'));
      continue;
    }
    if (ch != QLatin1Char('\\') || at + 1 >= size) {
      out.append(ch);
      continue;
    }
    const QChar next = body.at(at + 1);
    qsizetype used = 2;  // characters of the escape, backslash included
    switch (next.unicode()) {
      case u'\n':
        break;
      case u'\r':
        if (at + 2 < size && body.at(at + 2) == QLatin1Char('\n')) used = 3;
        break;
      case u'\\':
      case u'\'':
      case u'"':
        out.append(next);
        break;
      case u'a':
        out.append(QChar(7));
        break;
      case u'b':
        out.append(QChar(8));
        break;
      case u'f':
        out.append(QChar(12));
        break;
      case u'n':
        out.append(QChar(10));
        break;
      case u'r':
        out.append(QChar(13));
        break;
      case u't':
        out.append(QChar(9));
        break;
      case u'v':
        out.append(QChar(11));
        break;
      case u'x':
      case u'u':
      case u'U': {
        const int digits = next == u'x' ? 2 : next == u'u' ? 4 : 8;
        const qint64 code = hexCode(body, at + 2, digits);
        if (code < 0) {
          used = 1;  // kept as written
          out.append(ch);
        } else {
          appendCode(out, code);
          used = 2 + digits;
        }
        break;
      }
      default:
        if (next >= u'0' && next <= u'7') {
          int code = next.unicode() - u'0';
          // Takes at most three octal digits: \101 goes 1, 8, 65 and gives A, with used ending at
          // 4.
          while (used < 4 && at + used < size && body.at(at + used) >= u'0' &&
                 body.at(at + used) <= u'7')
            code = code * 8 + (body.at(at + used++).unicode() - u'0');
          appendCode(out, code);
        } else {
          used = 1;  // an unknown escape (and \N) keeps its backslash
          out.append(ch);
        }
    }
    // The loop's own ++at steps over the last character; with used at 1 only the backslash is
    // consumed, and the next round reads the character after it as plain text.
    at += used - 1;
  }
  return out;
}

QString quotedValue(const QString& text, QChar quote) {
  return decodeLiteralBody(escapeForQuote(text, quote));
}

}  // namespace plugin::impl
