/*
 * Checks the text form in which values are stored: variantToString writes a value's text, and
 * stringToVariant reads a text back under a type name. Expected texts are spelled out in full, so
 * a change in quoting, separators or entry order fails here even if writer and reader still agree
 * with each other. The tests go from writing, through the accepted type names and what each form
 * tolerates, to round trips, rejected texts and unknown names. An unreadable text gives an empty,
 * zero or invalid value, whereas an unknown type name is an assertion failure.
 */
#include <gtest/gtest.h>

#include <QDataStream>

#include "AssertionText.h"
#include "type/Path.h"
#include "type/ValueTypes.h"
#include "util/StoredText.h"

namespace {

using util::stringToVariant;
using util::variantToString;

using kilntest::assertionText;

// A text read as a type name gives the value, of the value's own type.
struct Reading {
  const char* type;
  QString text;
  QVariant value;
};

// Runs each text through stringToVariant and checks both the type and the value of the result.
void expectReadings(const QList<Reading>& readings) {
  for (const Reading& item : readings) {
    const QVariant value = stringToVariant(QLatin1String(item.type), item.text);
    // Variants of different number types can compare equal, such as int 3 and double 3.0, so the
    // value check alone wouldn't notice a wrong type.
    EXPECT_EQ(value.userType(), item.value.userType())
        << item.type << " " << item.text.toStdString();
    EXPECT_EQ(value, item.value) << item.type << " " << item.text.toStdString();
  }
}

TEST(StoredText, WritesTheTextOfEachForm) {
  struct Case {
    QVariant value;
    QString text;
  };
  // An empty list writes the same text as a list holding one empty text. In a QVariantMap only
  // bools stay bare; the number 5 is written as "5" and the keys come sorted. A StringMap keeps
  // the order of its pairs, so z stays ahead of a, and table rows may differ in length.
  const QList<Case> cases = {
      {true, "true"},
      {false, "false"},
      {-12, "-12"},
      {2.5, "2.5"},
      {QStringLiteral("a \"b\""), "a \"b\""},
      {QByteArray("hello"), "aGVsbG8="},
      {QStringList{"a", "b"}, R"({"a", "b"})"},
      {QStringList{}, R"({""})"},
      {QVariant::fromValue(ChoiceValue({"a", "b"}, "b")), R"({"a", "b"}, "b")"},
      {QVariantMap{{"on", true}, {"n", 5}, {"w", "x"}}, R"({"n":"5", "on":true, "w":"x"})"},
      {QVariant::fromValue(StringMap{{"z", "1"}, {"a", "2"}}), R"({"z":"1", "a":"2"})"},
      {QVariant::fromValue(type::Table{{"a", "b"}, {"c"}}), R"([["a", "b"], ["c"]])"},
      {QVariant::fromValue(type::Table{}), "[]"},
      {QVariant::fromValue(type::Path("C:\\shows\\a", false)), "C:\\shows\\a"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(variantToString(item.value), item.text) << item.text.toStdString();
}

// A quote inside a text ends the literal, puts the quote in single quotes and goes on, as
// files written by earlier versions hold it.
TEST(StoredText, QuotesInsideTextsAreAdjacentLiterals) {
  const QString said = QStringLiteral("say \"hi\"");
  // The text say "hi" turns into five literals side by side: "say ", then '"', "hi", '"' and an
  // empty "" because the text ends with a quote. Python joins adjacent literals into one string,
  // so the list still has two items.
  const QString list = R"({"say "'"'"hi"'"'"", "b"})";
  EXPECT_EQ(variantToString(QStringList{said, "b"}), list);
  EXPECT_EQ(stringToVariant("QStringList", list).toStringList(), (QStringList{said, "b"}));
  // The current value after the braces is quoted in the same way as the choices inside them.
  const QString choice = R"({"a", "say "'"'"hi"'"'""}, "say "'"'"hi"'"'"")";
  EXPECT_EQ(variantToString(QVariant::fromValue(ChoiceValue({"a", said}, said))), choice);
  EXPECT_EQ(stringToVariant("choice", choice).value<ChoiceValue>(), ChoiceValue({"a", said}, said));
  // Keys follow the rule as well: k" is written as "k" followed by '"' and "".
  const QString map = R"({"k"'"'"":"say "'"'"hi"'"'""})";
  EXPECT_EQ(variantToString(QVariantMap{{"k\"", said}}), map);
  EXPECT_EQ(stringToVariant("QVariantMap", map).toMap(), (QVariantMap{{"k\"", said}}));
  const QString table = R"([["say "'"'"hi"'"'""]])";
  EXPECT_EQ(variantToString(QVariant::fromValue(type::Table{{said}})), table);
  EXPECT_EQ(stringToVariant("table", table).value<type::Table>(), type::Table{{said}});
}

// Each name a value type is stored under reads with that type's form.
TEST(StoredText, EveryTypeNameReadsItsForm) {
  const QVariant pairs = QVariant::fromValue(StringMap{{"a", "1"}});
  const QVariant rows = QVariant::fromValue(type::Table{{"a", "1"}});
  const QVariant choice = QVariant::fromValue(ChoiceValue({"a"}, "a"));
  // The text for this form comes from the writer itself, since it is base64 of binary data; its
  // exact bytes are checked in a test of their own.
  const QVariant maps = QVariant::fromValue(QVariantMapMap{{"a", {}}});
  const QString mapsText = variantToString(maps);
  // Several names lead to one value type, so the type read isn't always the one the name suggests:
  // float and real give a double, and QVariantList gives a QStringList. stringmap gives a
  // QVariantMap, while StringMap gives the ordered pairs. Nested template names are accepted with
  // and without the space between the closing brackets.
  const QList<Reading> cases = {
      {"bool", "true", true},
      {"boolean", "true", true},
      {"ChoiceValue", R"({"a"}, "a")", choice},
      {"choice", R"({"a"}, "a")", choice},
      {"double", "1.5", 1.5},
      {"float", "1.5", 1.5},
      {"real", "1.5", 1.5},
      {"int", "3", 3},
      {"integer", "3", 3},
      {"QString", "a", QStringLiteral("a")},
      {"string", "a", QStringLiteral("a")},
      {"text", "a", QStringLiteral("a")},
      {"QByteArray", "YQ==", QByteArray("a")},
      {"QStringList", R"({"a"})", QStringList{"a"}},
      {"stringlist", R"({"a"})", QStringList{"a"}},
      {"QVariantList", R"({"a"})", QStringList{"a"}},
      {"QVariantMap", R"({"a":"1"})", QVariantMap{{"a", "1"}}},
      {"checklist", R"({"a":"1"})", QVariantMap{{"a", "1"}}},
      {"stringmap", R"({"a":"1"})", QVariantMap{{"a", "1"}}},
      {"StringMap", R"({"a":"1"})", pairs},
      {"QList<std::pair<QString,QString>>", R"({"a":"1"})", pairs},
      {"QList<QPair<QString,QString>>", R"({"a":"1"})", pairs},
      {"table", R"([["a", "1"]])", rows},
      {"type::Table", R"([["a", "1"]])", rows},
      {"QVector<QVector<QString> >", R"([["a", "1"]])", rows},
      {"QVector<QVector<QString>>", R"([["a", "1"]])", rows},
      {"QList<QList<QString>>", R"([["a", "1"]])", rows},
      {"QVariantMapMap", mapsText, maps},
      {"stringmapmap", mapsText, maps},
  };
  for (const Reading& item : cases) EXPECT_TRUE(util::hasStringConverter(item.type)) << item.type;
  expectReadings(cases);
  EXPECT_TRUE(util::hasStringConverter("type::Path"));
  // Names are matched exactly: a capital letter or a trailing space is enough to make one unknown.
  for (const char* type : {"longlong", "Bool", "", "qlonglong", "QVariantMapMap "})
    EXPECT_FALSE(util::hasStringConverter(type)) << type;
}

TEST(StoredText, ReadsTheScalarForms) {
  // Numbers that can't be read give 0 rather than an invalid value: 4294967296 is 2 to the power
  // of 32 and doesn't fit an int, and 4x isn't read as 4. Plain texts are taken as they stand,
  // with quotes and backslashes neither removed nor unescaped.
  const QList<Reading> cases = {
      {"bool", "true", true},
      {"boolean", "TrUe", true},
      {"bool", "untrue", true},  // any text holding the word
      {"bool", "yes", false},
      {"bool", "", false},
      {"int", "42", 42},
      {"integer", "-7", -7},
      {"int", "4294967296", 0},
      {"int", "4x", 0},
      {"double", "2.5", 2.5},
      {"real", "1e3", 1000.0},
      {"float", "x", 0.0},
      {"QString", "a \"b\" \\c", QStringLiteral("a \"b\" \\c")},
      {"text", "", QString()},
      {"QByteArray", "aGVsbG8=", QByteArray("hello")},
      {"QByteArray", "aGVsbG8", QByteArray("hello")},  // lenient: no padding
  };
  expectReadings(cases);
  const QVariant path = stringToVariant(QStringLiteral("type::Path"), QStringLiteral("C:\\a\\b"));
  EXPECT_EQ(path.value<type::Path>().path(1), QStringLiteral("C:\\a\\b"));
}

TEST(StoredText, ReadsQuotedStretchesAsListsAndChoices) {
  EXPECT_EQ(stringToVariant("QStringList", R"({""})").toStringList(), QStringList{""});
  EXPECT_EQ(stringToVariant("stringlist", R"({"a", "b c"})").toStringList(),
            (QStringList{"a", "b c"}));
  // Only what stands in quotes counts as an item, so a text without any gives an empty list.
  EXPECT_EQ(stringToVariant("QVariantList", "no quotes").toStringList(), QStringList());
  const QVariant choice = stringToVariant("choice", R"({"a", "b"}, "b")");
  EXPECT_EQ(choice.value<ChoiceValue>(), ChoiceValue({"a", "b"}, "b"));
  // A choice is stricter than a list: without quoted stretches the result is an invalid variant,
  // not an empty choice.
  EXPECT_FALSE(stringToVariant("ChoiceValue", "a, b").isValid());
}

TEST(StoredText, ReadsMapsAsPythonLiterals) {
  // The bare words true and false aren't Python's spelling, yet must read as bools, while the same
  // letters inside the quoted "untrue falsehood" must stay as they are. A plain replacement over
  // the whole text would spoil that value.
  const QVariantMap map =
      stringToVariant("QVariantMap", R"({"on":true, "off":false, "n":"5", "w":"untrue falsehood"})")
          .toMap();
  EXPECT_EQ(map.value("on"), QVariant(true));
  EXPECT_EQ(map.value("on").userType(), QMetaType::Bool);
  EXPECT_EQ(map.value("off"), QVariant(false));
  EXPECT_EQ(map.value("n"), QVariant(QStringLiteral("5")));
  EXPECT_EQ(map.value("w"), QVariant(QStringLiteral("untrue falsehood")));
  EXPECT_EQ(stringToVariant("checklist", "").toMap(), QVariantMap());
  EXPECT_EQ(stringToVariant("stringmap", "{'a': 'single quotes'}").toMap(),
            (QVariantMap{{"a", QStringLiteral("single quotes")}}));

  // Pairs keep the order of the text, and values that aren't texts are turned into them: 2 becomes
  // "2" and True becomes "true" in lower case.
  const StringMap pairs =
      stringToVariant("StringMap", R"({"z":"1", "a":2, "m":True})").value<StringMap>();
  EXPECT_EQ(pairs, (StringMap{{"z", "1"}, {"a", "2"}, {"m", "true"}}));
  EXPECT_EQ(stringToVariant("QList<QPair<QString,QString>>", "").value<StringMap>(), StringMap());
}

TEST(StoredText, ReadsTablesAsListsOrDicts) {
  using type::Table;
  // An item that isn't a list becomes a row of one cell, as "d" does here, and numbers become
  // texts.
  EXPECT_EQ(stringToVariant("table", R"([["a", "b"], ["c"], "d", [1, 2.5]])").value<Table>(),
            (Table{{"a", "b"}, {"c"}, {"d"}, {"1", "2.5"}}));
  // A dict gives one row of key and value for each entry, in the order written, so k2 stays first.
  EXPECT_EQ(stringToVariant("type::Table", R"({"k2":"v2", "k1":"v1"})").value<Table>(),
            (Table{{"k2", "v2"}, {"k1", "v1"}}));
  EXPECT_EQ(stringToVariant("QVector<QVector<QString> >", "").value<Table>(), Table());
  EXPECT_EQ(stringToVariant("QList<QList<QString>>", "[]").value<Table>(), Table());
}

TEST(StoredText, BackslashPathsReadBackAsWritten) {
  // The raw strings below hold single backslashes, just as this path does. Read as ordinary Python
  // escapes, \n and \t would turn into a line break and a tab, and \x followed by a dot would be a
  // syntax error, so the reader has to keep each backslash as a character.
  const QString path = QStringLiteral("C:\\shows\\new\\tmp\\x.exr");
  EXPECT_EQ(stringToVariant("table", R"([["C:\shows\new\tmp\x.exr"]])").value<type::Table>(),
            (type::Table{{path}}));
  EXPECT_EQ(stringToVariant("QVariantMap", R"({"p":"C:\shows\new\tmp\x.exr"})").toMap(),
            (QVariantMap{{"p", path}}));
  EXPECT_EQ(stringToVariant("StringMap", R"({"C:\shows\new":"C:\shows\new\tmp\x.exr"})")
                .value<StringMap>(),
            (StringMap{{"C:\\shows\\new", path}}));
  EXPECT_EQ(stringToVariant("QStringList", R"({"C:\shows\new\tmp\x.exr"})").toStringList(),
            QStringList{path});
}

// Every value written reads back, quotes, backslashes and words like true inside texts too.
TEST(StoredText, RoundTripsEveryForm) {
  // Holds both kinds of quote and a backslash, and ends in two double quotes, so that quotes next
  // to each other and next to the end of a literal are covered.
  const QString quotes = QStringLiteral("say \"hi\" it's \\ \"\"");
  // Texts ending in a backslash matter because the closing quote follows directly and must not be
  // taken as escaped. The texts "true" and "false" must not come back as bools. The plain map
  // holds no number, since one would return as a text; the map of maps keeps its int. The byte
  // array is given its length of 4 because it contains a zero byte, and the int is the smallest
  // there is.
  const QList<std::pair<QString, QVariant>> cases = {
      {"bool", true},
      {"int", -2147483647 - 1},
      {"double", 0.1},
      {"QString", quotes},
      {"QByteArray", QByteArray("\x00\x01\xfe\xff", 4)},
      {"QStringList", QStringList{"a", quotes, "", "true"}},
      {"ChoiceValue", QVariant::fromValue(ChoiceValue({"x", quotes}, quotes))},
      {"QVariantMap",
       QVariantMap{{quotes, quotes}, {"flag", false}, {"true", "false"}, {"C:\\x", "C:\\y\\"}}},
      {"StringMap", QVariant::fromValue(StringMap{{quotes, quotes}, {"b", "C:\\y\\"}, {"a", ""}})},
      {"table", QVariant::fromValue(type::Table{{quotes, "C:\\y\\"}, {}, {"x"}})},
      {"QVariantMapMap",
       QVariant::fromValue(QVariantMapMap{{"a", {{"n", 1}, {"t", quotes}}}, {"b", {}}})},
  };
  for (const auto& [type, value] : cases) {
    const QString text = variantToString(value);
    EXPECT_EQ(stringToVariant(type, text), value)
        << type.toStdString() << ": " << text.toStdString();
  }
}

TEST(StoredText, MapOfMapsIsTheBase64OfItsStreamForm) {
  // {"a": {"b": 1}} as Qt 6 streams it, written out by hand.
  const QByteArray bytes = QByteArray::fromHex(
      "00000001"  // one entry
      "00000002"
      "0061"      // "a"
      "00000001"  // one inner entry
      "00000002"
      "0062"  // "b"
      "00000002"
      "00"          // an int, not null
      "00000001");  // 1
  // Compared with fixed bytes in both directions: if writer and reader moved together to another
  // stream layout, a round trip would still succeed, but texts stored earlier would no longer
  // read.
  const QVariantMapMap expected{{"a", {{"b", 1}}}};
  EXPECT_EQ(variantToString(QVariant::fromValue(expected)), QString::fromLatin1(bytes.toBase64()));
  EXPECT_EQ(stringToVariant("stringmapmap", QString::fromLatin1(bytes.toBase64()))
                .value<QVariantMapMap>(),
            expected);
  // Cut short, or a count far beyond the bytes: an empty map.
  EXPECT_EQ(stringToVariant("QVariantMapMap", QString::fromLatin1(bytes.left(12).toBase64()))
                .value<QVariantMapMap>(),
            QVariantMapMap());
  // The count asks for 2147483647 entries and no data follows.
  EXPECT_EQ(stringToVariant("QVariantMapMap",
                            QString::fromLatin1(QByteArray::fromHex("7fffffff").toBase64()))
                .value<QVariantMapMap>(),
            QVariantMapMap());
}

// A text the evaluator rejects gives an empty value, never what an earlier reading gave.
TEST(StoredText, RejectedLiteralsGiveEmptyValues) {
  // Each type first reads a good text, so there is an earlier result that a reader keeping its
  // last value would wrongly return.
  const QList<std::pair<QString, QString>> readings = {
      {"QVariantMap", R"({"a":"1"})"}, {"StringMap", R"({"a":"1"})"}, {"table", R"([["a"]])"}};
  // Broken syntax stands beside well-formed Python that isn't a plain literal. Evaluated as code,
  // [[1]] + [[2]] would give a table of two rows, and the import would run a command; neither may
  // happen. The quoted text is a literal, but neither a list nor a dict.
  const QStringList rejected = {"{not python",
                                "__import__('os').system('false')",
                                "[1, 2",
                                "{'a': f(1)}",
                                "[[1]] + [[2]]",
                                "\"a text\"",
                                "{1: 2} if 1 else 0"};
  for (const auto& [type, good] : readings) {
    const QVariant earlier = stringToVariant(type, good);
    for (const QString& text : rejected) {
      const QVariant value = stringToVariant(type, text);
      EXPECT_NE(value, earlier) << type.toStdString() << ": " << text.toStdString();
      // Asking a variant for a type it neither holds nor converts to gives an empty value, so one
      // condition serves all three type names.
      EXPECT_TRUE(value.toMap().isEmpty() && value.value<StringMap>().isEmpty() &&
                  value.value<type::Table>().isEmpty())
          << type.toStdString() << ": " << text.toStdString();
    }
  }
  EXPECT_EQ(stringToVariant("table", "").value<type::Table>(), type::Table());
}

// assertionText gives the message of the assertion that the function sets off. The texts passed in
// would be readable under a known name; it is the name that fails. An invalid variant has an empty
// type name, hence the empty quotes in its message.
TEST(StoredText, UnknownTypeNamesFailWithTheirTexts) {
  EXPECT_EQ(assertionText([] { stringToVariant("longlong", "1"); }),
            QStringLiteral("Unknown type 'longlong' for conversion to variant"));
  EXPECT_EQ(assertionText([] { stringToVariant("Bool", "true"); }),
            QStringLiteral("Unknown type 'Bool' for conversion to variant"));
  EXPECT_EQ(assertionText([] { stringToVariant("QVector<QVector<QString>> ", ""); }),
            QStringLiteral("Unknown type 'QVector<QVector<QString>> ' for conversion to variant"));
  EXPECT_EQ(assertionText([] { variantToString(QVariant()); }),
            QStringLiteral("Unknown type '' for conversion from variant"));
  EXPECT_EQ(assertionText([] { variantToString(QVariant::fromValue(qlonglong(1))); }),
            QStringLiteral("Unknown type 'qlonglong' for conversion from variant"));
}

TEST(StoredText, TypeNamesAndPreferenceTypes) {
  struct Case {
    QVariant value;
    const char* normalized;
    const char* preference;
  };
  // The first name is the value's own type, the second a coarser kind that several types share, so
  // the second can't always lead back: a StringMap has the kind stringmap, which reads as a
  // QVariantMap. Types without a kind of their own, among them paths, byte arrays and the invalid
  // variant, fall back to text.
  const QList<Case> cases = {
      {true, "bool", "boolean"},
      {1, "int", "integer"},
      {1.5, "double", "real"},
      {QStringLiteral("x"), "QString", "text"},
      {QByteArray("x"), "QByteArray", "text"},
      {QVariant::fromValue(type::Path()), "type::Path", "text"},
      {QStringList(), "QStringList", "stringlist"},
      {QVariantList(), "QVariantList", "stringlist"},
      {QVariantMap(), "QVariantMap", "stringmap"},
      {QVariant::fromValue(StringMap()), "StringMap", "stringmap"},
      {QVariant::fromValue(ChoiceValue()), "ChoiceValue", "choice"},
      {QVariant::fromValue(type::Table()), "table", "table"},
      {QVariant::fromValue(QVariantMapMap()), "QVariantMapMap", "stringmapmap"},
      {QVariant(), "", "text"},
      {QVariant::fromValue(qlonglong(1)), "qlonglong", "text"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(util::normalizedVariantTypeName(item.value), QLatin1String(item.normalized));
    EXPECT_EQ(util::variantToType(item.value), QLatin1String(item.preference)) << item.normalized;
  }
}

}  // namespace
