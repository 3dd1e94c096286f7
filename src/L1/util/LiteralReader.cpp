#include "util/LiteralReader.h"

#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

namespace util {

namespace {

bool isNameChar(QChar ch) {
  return ch.isLetterOrNumber() || ch == u'_';
}

bool isContainer(const QVariant& value) {
  const int type = value.typeId();
  return type == QMetaType::QVariantList || type == QMetaType::QVariantMap;
}

// Recursive descent over the text; every step checks the end, so a cut text fails cleanly.
class LiteralParser {
 public:
  explicit LiteralParser(QStringView text) : _at(text.begin()), _end(text.end()) {}

  std::optional<QVariant> document() {
    skipSpace();
    std::optional<QVariant> first = value(0);
    if (!first) return {};
    skipSpace();
    if (accept(u',')) {  // a tuple without parentheses
      QVariantList items{*first};
      if (!rest(items, QChar(), 1)) return {};
      first = QVariant(items);
    }
    skipSpace();
    if (_at != _end) return {};
    return first;
  }

 private:
  using Cursor = QStringView::const_iterator;

  bool atEnd() const { return _at == _end; }
  QChar peek(qsizetype ahead = 0) const { return _end - _at > ahead ? _at[ahead] : QChar(); }
  bool accept(char16_t ch) {
    if (atEnd() || *_at != ch) return false;
    ++_at;
    return true;
  }

  void skipSpace() {
    while (!atEnd()) {
      const char16_t c = _at->unicode();
      if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
        ++_at;
      } else if (c == u'#') {
        while (!atEnd() && *_at != u'\n') ++_at;
      } else if (c == u'\\' && (peek(1) == u'\n' || peek(1) == u'\r')) {
        _at += 2;
      } else {
        return;
      }
    }
  }

  std::optional<QVariant> value(int depth) {
    if (depth > LiteralReader::maxDepth || atEnd()) return {};
    const QChar ch = *_at;
    if (ch == u'[') {
      ++_at;
      QVariantList items;
      if (!rest(items, u']', depth + 1)) return {};
      return QVariant(items);
    }
    if (ch == u'(') return parenthesised(depth);
    if (ch == u'{') return braced(depth);
    if (ch == u'-' || ch == u'+') {
      ++_at;
      skipSpace();
      return number(ch == u'-');
    }
    if (ch.isDigit() || (ch == u'.' && peek(1).isDigit())) return number(false);
    if (stringStarts()) return strings();
    if (ch.isLetter() || ch == u'_') {
      const Cursor start = _at;
      while (!atEnd() && isNameChar(*_at)) ++_at;
      const QStringView name(start, _at);
      if (name == u"True") return QVariant(true);
      if (name == u"False") return QVariant(false);
      if (name == u"None") return QVariant();
    }
    return {};  // names, calls, operators: nothing is evaluated
  }

  // Items up to close (a null close: up to the end), the opening bracket already read.
  bool rest(QVariantList& items, QChar close, int depth) {
    for (;;) {
      skipSpace();
      if (close.isNull() ? atEnd() : accept(close.unicode())) return true;
      std::optional<QVariant> item = value(depth);
      if (!item) return false;
      items.append(*item);
      skipSpace();
      if (accept(u',')) continue;
      return close.isNull() ? atEnd() : accept(close.unicode());
    }
  }

  std::optional<QVariant> parenthesised(int depth) {
    ++_at;
    skipSpace();
    if (accept(u')')) return QVariant(QVariantList());
    std::optional<QVariant> first = value(depth + 1);
    if (!first) return {};
    skipSpace();
    if (accept(u')')) return first;  // grouping, not a tuple
    if (!accept(u',')) return {};
    QVariantList items{*first};
    if (!rest(items, u')', depth + 1)) return {};
    return QVariant(items);
  }

  std::optional<QVariant> braced(int depth) {
    ++_at;
    skipSpace();
    if (accept(u'}')) return QVariant(QVariantMap());
    std::optional<QVariant> first = value(depth + 1);
    if (!first || isContainer(*first)) return {};  // unhashable
    skipSpace();
    if (!accept(u':')) {  // a set
      QVariantList items{*first};
      if (!accept(u','))
        return accept(u'}') ? std::optional<QVariant>(QVariant(items)) : std::nullopt;
      if (!rest(items, u'}', depth + 1)) return {};
      return QVariant(items);
    }
    QVariantMap map;
    std::optional<QVariant> key = std::move(first);
    for (;;) {
      skipSpace();
      std::optional<QVariant> item = value(depth + 1);
      if (!item) return {};
      map.insert(LiteralReader::text(*key), *item);
      skipSpace();
      if (accept(u'}')) return QVariant(map);
      if (!accept(u',')) return {};
      skipSpace();
      if (accept(u'}')) return QVariant(map);
      key = value(depth + 1);
      if (!key || isContainer(*key)) return {};
      skipSpace();
      if (!accept(u':')) return {};
    }
  }

  // Up to two prefix letters, no f (a formatted text runs code), then a quote.
  bool stringStarts() const {
    for (qsizetype ahead = 0; ahead <= 2; ++ahead) {
      const char16_t c = peek(ahead).unicode();
      if (c == u'\'' || c == u'"') return true;
      if (c != u'r' && c != u'R' && c != u'u' && c != u'U' && c != u'b' && c != u'B') return false;
    }
    return false;
  }

  std::optional<QVariant> strings() {
    QString out;
    do {
      if (!string(out)) return {};
      skipSpace();
    } while (stringStarts());
    return QVariant(out);
  }

  bool string(QString& out) {
    bool raw = false;
    while (*_at != u'\'' && *_at != u'"') {
      raw = raw || *_at == u'r' || *_at == u'R';
      ++_at;
    }
    const QChar quote = *_at;
    const bool triple = peek(1) == quote && peek(2) == quote;
    _at += triple ? 3 : 1;
    Cursor plain = _at;
    const auto flush = [&] { out.append(QStringView(plain, _at)); };
    while (!atEnd()) {
      const QChar ch = *_at;
      if (ch == quote && (!triple || (peek(1) == quote && peek(2) == quote))) {
        flush();
        _at += triple ? 3 : 1;
        return true;
      }
      if (!triple && (ch == u'\n' || ch == u'\r')) return false;
      if (ch != u'\\') {
        ++_at;
        continue;
      }
      if (raw) {  // the backslash stays and keeps the next character from ending the text
        if (_end - _at < 2) return false;
        _at += 2;
        continue;
      }
      flush();
      ++_at;
      if (!escape(out)) return false;
      plain = _at;
    }
    return false;
  }

  bool escape(QString& out) {
    if (atEnd()) return false;
    const QChar ch = *_at++;
    switch (ch.unicode()) {
      case u'\n':
        return true;
      case u'\r':
        accept(u'\n');
        return true;
      case u'\\':
      case u'\'':
      case u'"':
        out.append(ch);
        return true;
      case u'a':
        out.append(QChar(7));
        return true;
      case u'b':
        out.append(QChar(8));
        return true;
      case u'f':
        out.append(QChar(12));
        return true;
      case u'n':
        out.append(QChar(10));
        return true;
      case u'r':
        out.append(QChar(13));
        return true;
      case u't':
        out.append(QChar(9));
        return true;
      case u'v':
        out.append(QChar(11));
        return true;
      case u'x':
        return hexCode(out, 2);
      case u'u':
        return hexCode(out, 4);
      case u'U':
        return hexCode(out, 8);
      case u'N':
        return false;  // named characters need the interpreter's table
      default:
        break;
    }
    if (ch >= u'0' && ch <= u'7') {
      int code = ch.unicode() - u'0';
      for (int more = 0; more < 2 && peek() >= u'0' && peek() <= u'7'; ++more)
        code = code * 8 + (_at++->unicode() - u'0');
      out.append(QChar(code));
      return true;
    }
    out.append(u'\\');  // an unknown escape keeps its backslash
    out.append(ch);
    return true;
  }

  bool hexCode(QString& out, int digits) {
    char32_t code = 0;
    for (int index = 0; index < digits; ++index) {
      const int digit = LiteralReader::hexDigit(peek());
      if (digit < 0) return false;
      code = code * 16 + char32_t(digit);
      ++_at;
    }
    if (code > 0x10FFFF) return false;
    out.append(QString::fromUcs4(&code, 1));
    return true;
  }

  std::optional<QVariant> number(bool negative) {
    if (atEnd()) return {};
    QString digits;
    if (negative) digits.append(u'-');
    int base = 10;
    if (*_at == u'0' && peek(1).isLetter()) {
      const char16_t marker = peek(1).toLower().unicode();
      base = marker == u'x' ? 16 : marker == u'o' ? 8 : marker == u'b' ? 2 : 10;
      if (base != 10) _at += 2;
    }
    bool floating = false;
    bool exponent = false;
    bool lastDigit = false;
    Cursor start = _at;
    while (!atEnd()) {
      const QChar ch = *_at;
      const int digit = LiteralReader::hexDigit(ch);
      if (digit >= 0 && digit < base) {
        digits.append(ch);
        lastDigit = true;
      } else if (ch == u'_' && (lastDigit || (base != 10 && _at == start)) &&
                 LiteralReader::hexDigit(peek(1)) >= 0 && LiteralReader::hexDigit(peek(1)) < base) {
        lastDigit = false;  // between digits, or after a base prefix
      } else if (base == 10 && ch == u'.' && !floating && !exponent) {
        floating = true;
        digits.append(ch);
        lastDigit = false;
      } else if (base == 10 && (ch == u'e' || ch == u'E') && !exponent && _at != start) {
        exponent = floating = true;
        digits.append(u'e');
        if (peek(1) == u'+' || peek(1) == u'-') digits.append(*++_at);
        lastDigit = false;
      } else {
        break;
      }
      ++_at;
    }
    if (!atEnd() && (isNameChar(*_at) || *_at == u'.')) return {};  // 1j, 12abc, 1.2.3
    if (!lastDigit && !(floating && !exponent && _at != start)) return {};
    bool ok = false;
    if (floating) {
      const double read = digits.toDouble(&ok);
      return ok ? std::optional<QVariant>(read) : std::nullopt;
    }
    const QStringView magnitude = QStringView(digits).mid(negative ? 1 : 0);
    // Python reads 012 as a mistake, not as octal.
    if (base == 10 && magnitude.size() > 1 && magnitude.front() == u'0' &&
        magnitude.count(u'0') != magnitude.size())
      return {};
    const qlonglong whole = digits.toLongLong(&ok, base);
    if (ok) return QVariant(whole);
    double wide = 0;  // beyond 64 bits: as near as a double holds it
    for (const QChar ch : magnitude) wide = wide * base + LiteralReader::hexDigit(ch);
    return QVariant(negative ? -wide : wide);
  }

  Cursor _at;
  const Cursor _end;
};

}  // namespace

std::optional<QVariant> LiteralReader::read(const QString& text) {
  if (text.size() > maxLength) return {};
  return LiteralParser(text).document();
}

QString LiteralReader::text(const QVariant& value) {
  if (!value.isValid() || isContainer(value) || value.typeId() == QMetaType::QVariantHash)
    return QString();
  return value.toString();
}

int LiteralReader::hexDigit(QChar ch) {
  const char16_t c = ch.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace util
