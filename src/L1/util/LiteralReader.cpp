/*
 * Reads a Python literal into a QVariant: read() checks the length, then LiteralParser walks the
 * text and calls VariantBuilder for the values it completes. The builder holds no state, so
 * nesting lives in the parser's recursion, which maxDepth bounds. hexDigit() serves both sides,
 * the parser to recognise digits and the builder to weigh them.
 */
#include "util/LiteralReader.h"

#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

#include "util/LiteralParser.h"

namespace util {

namespace {

bool isContainer(const QVariant& value) {
  const int type = value.typeId();
  return type == QMetaType::QVariantList || type == QMetaType::QVariantMap;
}

// Texts as QString, whole numbers as qlonglong (double beyond), lists, tuples and sets as
// QVariantList, dicts as QVariantMap keyed by their keys' text.
struct VariantBuilder {
  using Value = QVariant;
  using Items = QVariantList;
  using Map = QVariantMap;

  static void append(Items& items, Value&& item) { items.append(std::move(item)); }
  static std::optional<Value> sequence(Items&& items, LiteralShape) { return Value(items); }
  // Tuples have already become QVariantList here, so a dict with a tuple as key is refused whole.
  static bool hashable(const Value& value) { return !isContainer(value); }
  static bool insert(Map& map, Value&& key, Value&& item) {
    // Keys of different types meet once written as text: {1: 'a', '1': 'b'} keeps only "1" with
    // 'b'.
    map.insert(LiteralReader::text(key), std::move(item));
    return true;
  }
  static Value map(Map&& map) { return Value(map); }
  static bool prefix(QStringView) { return true; }
  static std::optional<Value> text(QStringView text) {
    return Value(text.isEmpty() ? QString() : text.toString());
  }
  static Value boolean(bool value) { return Value(value); }
  static Value none() { return Value(); }

  static std::optional<Value> number(QStringView digits, int base, bool floating, bool negative) {
    bool ok = false;
    if (floating) {
      const double read = digits.toDouble(&ok);
      return ok ? std::optional<Value>(read) : std::nullopt;
    }
    const qlonglong whole = digits.toLongLong(&ok, base);
    if (ok) return Value(whole);
    double wide = 0;  // beyond 64 bits: as near as a double holds it
    // The sign is skipped because hexDigit('-') is -1 and would enter the sum; the parser has let
    // through only digits below the base. The fold runs as 15 * 16 + 15 = 255 does for FF.
    for (const QChar ch : digits.mid(negative ? 1 : 0))
      wide = wide * base + LiteralReader::hexDigit(ch);
    return Value(negative ? -wide : wide);
  }
};

}  // namespace

std::optional<QVariant> LiteralReader::read(const QString& text) {
  if (text.size() > maxLength) return {};
  VariantBuilder builder;
  return LiteralParser<VariantBuilder>(text, builder, maxDepth).document();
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
