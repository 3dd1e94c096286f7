/*
 * Checks a reader that turns the text of a Python literal into a QVariant without evaluating it,
 * and the function that writes a scalar back as text. A read gives an optional: empty means the
 * text was refused, while a filled one may still hold an invalid QVariant, which is how None is
 * read. Most tests walk a table of texts and compare type as well as value. Others cover refused
 * input and the limits on nesting and length.
 */
#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

#include "util/LiteralReader.h"

namespace literal_reader_test {

using util::LiteralReader;

// Whole numbers are read as qlonglong; a plain 5 in a table would make an int QVariant and fail
// the type check.
QVariant whole(qlonglong value) {
  return QVariant(value);
}

// Exact comparison, type included: 5 and 5.0 are different readings.
void expectSame(const QVariant& read, const QVariant& expected, const char* text) {
  // Needed beside the value check because QVariant converts between number types when comparing,
  // so 5 and 5.0 would pass as equal.
  EXPECT_EQ(read.typeId(), expected.typeId()) << text;
  EXPECT_EQ(read, expected) << text;
}

// The largest 64-bit number stays whole, while 100000000000000000000 no longer fits and becomes
// the double 1e20. Hex \x41 and octal \101 both give 65, the letter A. The row of control
// characters passes its length of 8 because its text ends in a NUL that would otherwise be lost.
TEST(LiteralReader, ReadsScalarsAsPythonWritesThem) {
  const struct {
    const char* text;
    QVariant expected;
  } rows[] = {
      {"'plain'", QStringLiteral("plain")},
      {"\"double\"", QStringLiteral("double")},
      {"'a' \"b\"  'c'", QStringLiteral("abc")},  // adjacent texts join
      {"\"it\"'\"'\"s\"", QStringLiteral("it\"s")},
      {R"('\x41\101\u00e9\U0001F600')", QStringLiteral("AAé\U0001F600")},
      {R"('\n\t\r\a\b\f\v\0')", QString::fromUtf16(u"\n\t\r\a\b\f\v\0", 8)},
      {R"('\\ \' \"')", QStringLiteral("\\ ' \"")},
      {R"('\q\d')", QStringLiteral("\\q\\d")},  // unknown escapes keep their backslash
      {R"(r'a\nb\'')", QStringLiteral("a\\nb\\'")},
      {R"(u'x' b'y' R"z")", QStringLiteral("xyz")},
      {"'''one\ntwo ''' \"\"\"'\"\"\"", QStringLiteral("one\ntwo '")},
      {"'a\\\nb'", QStringLiteral("ab")},  // a backslash before a line break drops both
      {"'\xc3\xa9t\xc3\xa9 \xe2\x82\xac'", QStringLiteral("été €")},
      {"0", whole(0)},
      {"-42", whole(-42)},
      {"+ 7", whole(7)},
      {"1_000_000", whole(1000000)},
      {"0x1F", whole(31)},
      {"-0X_ff", whole(-255)},
      {"0o17", whole(15)},
      {"0b101", whole(5)},
      {"9223372036854775807", whole(9223372036854775807LL)},
      {"100000000000000000000", QVariant(1e20)},
      {"1.5", QVariant(1.5)},
      {"-2.5e-3", QVariant(-0.0025)},
      {".5", QVariant(0.5)},
      {"5.", QVariant(5.0)},
      {"1E3", QVariant(1000.0)},
      {"True", QVariant(true)},
      {"False", QVariant(false)},
      {"  'spaced'  # a comment\n", QStringLiteral("spaced")},
  };
  for (const auto& row : rows) {
    const std::optional<QVariant> read = LiteralReader::read(QString::fromUtf8(row.text));
    ASSERT_TRUE(read.has_value()) << row.text;
    expectSame(*read, row.expected, row.text);
  }
  // Kept out of the table to show both halves: the optional is filled, so the text was accepted,
  // yet the value inside is invalid.
  const std::optional<QVariant> none = LiteralReader::read(QStringLiteral("None"));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->isValid());
}

// Tuples and sets are both read as lists, so their Python type is not kept. Keys become strings,
// as 4 does here, and QVariantMap sorts them, so the order of the source is lost.
TEST(LiteralReader, ReadsContainers) {
  const std::optional<QVariant> dict = LiteralReader::read(QStringLiteral(
      "{'b': 2, \"a\": [1, (2,), {3}],\n 'c': {'d': None}, 4: 'four', 'b': 'again',}"));
  ASSERT_TRUE(dict.has_value());
  ASSERT_EQ(dict->typeId(), QMetaType::QVariantMap);
  const QVariantMap map = dict->toMap();
  EXPECT_EQ(map.keys(), QStringList({"4", "a", "b", "c"}));
  EXPECT_EQ(map.value("b"), QStringLiteral("again"));  // a later key replaces an earlier one
  EXPECT_EQ(map.value("4"), QStringLiteral("four"));
  const QVariantList list = map.value("a").toList();
  ASSERT_EQ(list.size(), 3);
  expectSame(list.at(0), whole(1), "list item");
  EXPECT_EQ(list.at(1).toList(), QVariantList{whole(2)});
  EXPECT_EQ(list.at(2).toList(), QVariantList{whole(3)});
  EXPECT_FALSE(map.value("c").toMap().value("d").isValid());

  // The comma makes the tuple, not the brackets: (1) is the number itself, (1,) a list of one, and
  // a bare 1, 'x' a list of two.
  const struct {
    const char* text;
    QVariant expected;
  } rows[] = {
      {"[]", QVariantList()},
      {"()", QVariantList()},
      {"{}", QVariantMap()},
      {"(1)", whole(1)},  // grouping, not a tuple
      {"(1,)", QVariantList{whole(1)}},
      {"1, 'x'", QVariantList{whole(1), QStringLiteral("x")}},
      {"[[[]]]", QVariantList{QVariantList{QVariantList()}}},
  };
  for (const auto& row : rows) {
    const std::optional<QVariant> read = LiteralReader::read(QString::fromUtf8(row.text));
    ASSERT_TRUE(read.has_value()) << row.text;
    expectSame(*read, row.expected, row.text);
  }
}

// The whole text has to be one literal, so a valid dict followed by another word is refused. Sums
// are not worked out, lists and dicts cannot be keys, and \U00110000 is one past the last Unicode
// code point, 10FFFF.
TEST(LiteralReader, RefusesWhatIsNoLiteral) {
  for (const char* text : {
           "",
           "   ",
           "__import__('os').system('x')",
           "open('/etc/passwd').read()",
           "x",
           "true",
           "lambda: 0",
           "1 + 2",
           "-'a'",
           "f'{x}'",
           "'open",
           "'line\nbreak'",
           "'''never closed''",
           "{'a' 1}",
           "{'a': 1",
           "[1,,2]",
           "[1] [2]",
           "(1 2)",
           "{[1]: 2}",
           "{{'a': 1}: 2}",
           "012",
           "1j",
           "0x",
           "1e",
           "1__0",
           "1.2.3",
           R"('\x4')",
           R"('\N{EM DASH}')",
           R"('\U00110000')",
           "'a' 'b",
           "{'a': 1} trailing",
       }) {
    EXPECT_FALSE(LiteralReader::read(QString::fromUtf8(text)).has_value()) << text;
  }
}

TEST(LiteralReader, BoundsNestingAndLength) {
  const auto nested = [](int depth) {
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
  };
  // Nesting of exactly maxDepth is accepted and two levels more are refused; the level between is
  // left open here.
  EXPECT_TRUE(LiteralReader::read(nested(LiteralReader::maxDepth)).has_value());
  EXPECT_FALSE(LiteralReader::read(nested(LiteralReader::maxDepth + 2)).has_value());
  // Deep enough to overflow the stack of a reader without bound, open or closed.
  EXPECT_FALSE(LiteralReader::read(nested(10000)).has_value());
  EXPECT_FALSE(LiteralReader::read(QString(10000, QLatin1Char('('))).has_value());
  EXPECT_FALSE(LiteralReader::read(QStringLiteral("{'a':").repeated(10000)).has_value());

  // The two quotes count towards the length: maxLength - 2 letters make a text of exactly
  // maxLength, and one letter more is refused.
  const qsizetype inside = LiteralReader::maxLength - 2;
  EXPECT_TRUE(LiteralReader::read("'" + QString(inside, QLatin1Char('a')) + "'").has_value());
  EXPECT_FALSE(LiteralReader::read("'" + QString(inside + 1, QLatin1Char('a')) + "'").has_value());
}

// Writing does not mirror reading: true is written in lower case, which read refuses, and 5.0 is
// written as 5, which would come back whole. Lists, maps and the invalid value give empty text.
TEST(LiteralReader, WritesScalarsAsQtDoes) {
  const struct {
    QVariant value;
    const char* text;
  } rows[] = {
      {QStringLiteral("kept as is"), "kept as is"},
      {QVariant(true), "true"},
      {QVariant(false), "false"},
      {whole(5), "5"},
      {QVariant(5.0), "5"},
      {QVariant(1.5), "1.5"},
      {QVariant(), ""},
      {QVariantList{whole(1)}, ""},
      {QVariantMap{{"a", whole(1)}}, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(LiteralReader::text(row.value), QString::fromUtf8(row.text)) << row.text;
}

}  // namespace literal_reader_test
