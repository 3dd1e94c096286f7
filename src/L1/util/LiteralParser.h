#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

#include "util/LiteralReader.h"

namespace util {

// The shapes a bracketed literal makes.
enum class LiteralShape { List, Tuple, Set };

// Recursive descent over a Python literal's text; every step checks the end, so a cut text fails
// cleanly. What the values become is the Builder's: its Value, Items and Map types, and
//   void append(Items&, Value&&);
//   std::optional<Value> sequence(Items&&, LiteralShape);
//   bool hashable(const Value&);               // may be a dict key or a set's first item
//   bool insert(Map&, Value&& key, Value&&);   // false: refused
//   Value map(Map&&);
//   bool prefix(QStringView);                  // of each text joined; false: refused
//   std::optional<Value> text(QStringView);
//   std::optional<Value> number(QStringView digits, int base, bool floating, bool negative);
//   Value boolean(bool), none();
// digits: a sign when negative, then the digits without underscores or base prefix ("e" before
// an exponent).
template <typename Builder>
class LiteralParser {
 public:
  using Value = typename Builder::Value;

  LiteralParser(QStringView text, Builder& builder, int maxDepth)
      : _at(text.begin()), _end(text.end()), _build(builder), _maxDepth(maxDepth) {}

  std::optional<Value> document() {
    skipSpace();
    std::optional<Value> first = value(0);
    if (!first) return {};
    skipSpace();
    if (accept(u',')) {  // a tuple without parentheses
      typename Builder::Items items;
      _build.append(items, std::move(*first));
      if (!rest(items, QChar(), 1)) return {};
      first = _build.sequence(std::move(items), LiteralShape::Tuple);
      if (!first) return {};
    }
    skipSpace();
    if (_at != _end) return {};
    return first;
  }

 private:
  using Cursor = QStringView::const_iterator;

  static bool isNameChar(QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; }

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

  std::optional<Value> value(int depth) {
    if (depth > _maxDepth || atEnd()) return {};
    const QChar ch = *_at;
    if (ch == u'[') {
      ++_at;
      typename Builder::Items items;
      if (!rest(items, u']', depth + 1)) return {};
      return _build.sequence(std::move(items), LiteralShape::List);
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
      if (name == u"True") return _build.boolean(true);
      if (name == u"False") return _build.boolean(false);
      if (name == u"None") return _build.none();
    }
    return {};  // names, calls, operators: nothing is evaluated
  }

  // Items up to close (a null close: up to the end), the opening bracket already read.
  bool rest(typename Builder::Items& items, QChar close, int depth) {
    for (;;) {
      skipSpace();
      if (close.isNull() ? atEnd() : accept(close.unicode())) return true;
      std::optional<Value> item = value(depth);
      if (!item) return false;
      _build.append(items, std::move(*item));
      skipSpace();
      if (accept(u',')) continue;
      return close.isNull() ? atEnd() : accept(close.unicode());
    }
  }

  std::optional<Value> parenthesised(int depth) {
    ++_at;
    skipSpace();
    if (accept(u')')) return _build.sequence({}, LiteralShape::Tuple);
    std::optional<Value> first = value(depth + 1);
    if (!first) return {};
    skipSpace();
    if (accept(u')')) return first;  // grouping, not a tuple
    if (!accept(u',')) return {};
    typename Builder::Items items;
    _build.append(items, std::move(*first));
    if (!rest(items, u')', depth + 1)) return {};
    return _build.sequence(std::move(items), LiteralShape::Tuple);
  }

  std::optional<Value> braced(int depth) {
    ++_at;
    skipSpace();
    if (accept(u'}')) return _build.map({});
    std::optional<Value> first = value(depth + 1);
    if (!first || !_build.hashable(*first)) return {};
    skipSpace();
    if (!accept(u':')) {  // a set
      typename Builder::Items items;
      _build.append(items, std::move(*first));
      if (!accept(u',')) {
        if (!accept(u'}')) return {};
        return _build.sequence(std::move(items), LiteralShape::Set);
      }
      if (!rest(items, u'}', depth + 1)) return {};
      return _build.sequence(std::move(items), LiteralShape::Set);
    }
    typename Builder::Map map;
    std::optional<Value> key = std::move(first);
    for (;;) {
      skipSpace();
      std::optional<Value> item = value(depth + 1);
      if (!item || !_build.insert(map, std::move(*key), std::move(*item))) return {};
      skipSpace();
      if (accept(u'}')) return _build.map(std::move(map));
      if (!accept(u',')) return {};
      skipSpace();
      if (accept(u'}')) return _build.map(std::move(map));
      key = value(depth + 1);
      if (!key || !_build.hashable(*key)) return {};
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

  std::optional<Value> strings() {
    // One text as it stands in the source, until a second one is joined to it or an escape is
    // read: most texts are then made without a copy of their own first.
    QStringView whole;
    QString out;
    if (!string(out, &whole)) return {};
    skipSpace();
    if (!stringStarts()) return _build.text(whole.isNull() ? QStringView(out) : whole);
    out.append(whole);
    do {
      if (!string(out, nullptr)) return {};
      skipSpace();
    } while (stringStarts());
    return _build.text(out);
  }

  // One text literal: appended to `out`, or, with `whole` given and no escape in it, left in
  // `whole` as the stretch of the source between its quotes.
  bool string(QString& out, QStringView* whole) {
    bool raw = false;
    const Cursor prefix = _at;
    while (*_at != u'\'' && *_at != u'"') {
      raw = raw || *_at == u'r' || *_at == u'R';
      ++_at;
    }
    if (!_build.prefix(QStringView(prefix, _at))) return false;
    const QChar quote = *_at;
    const bool triple = peek(1) == quote && peek(2) == quote;
    _at += triple ? 3 : 1;
    Cursor plain = _at;
    bool escaped = false;
    const auto flush = [&] {
      if (whole && !escaped)
        *whole = QStringView(plain, _at);
      else
        out.append(QStringView(plain, _at));
    };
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
      escaped = true;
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

  std::optional<Value> number(bool negative) {
    if (atEnd()) return {};
    QVarLengthArray<QChar, 32> digits;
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
    if (!floating) {
      const QStringView magnitude = QStringView(digits.data(), digits.size()).mid(negative ? 1 : 0);
      // Python reads 012 as a mistake, not as octal.
      if (base == 10 && magnitude.size() > 1 && magnitude.front() == u'0' &&
          magnitude.count(u'0') != magnitude.size())
        return {};
    }
    return _build.number(QStringView(digits.data(), digits.size()), base, floating, negative);
  }

  Cursor _at;
  const Cursor _end;
  Builder& _build;
  const int _maxDepth;
};

}  // namespace util
