/*
 * Pins how small value types behave where a caller could easily guess wrong: mixed-type
 * comparison, path splitting, viewer command lines, insertion order, list pieces, element kinds
 * and debug text. The tests share no state and can run in any order. Larger rule sets are tables
 * of input and expected result, looped over with the row's text attached to a failure. The viewer
 * tests cover a command template from its stored text through the split into arguments to the
 * filling of placeholders.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QTime>

#include "type/DebugOutput.h"
#include "type/ExternalViewer.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "type/LessThan.h"
#include "type/OrderedMap.h"
#include "type/Path.h"
#include "type/UpdateDetail.h"
#include "type/ValueTypes.h"
#include "util/Split.h"

namespace value_types_test {

// The expected results show which rule applies. "10" against 2 is false because 10 is not below 2
// as numbers, while as texts "10" would come first. "a" against 5 is false because the letter
// sorts after the digit, while as numbers it would be 0 below 5.
TEST(LessThan, LeftValueTypeChoosesTheRule) {
  const QDateTime early(QDate(2024, 1, 1), QTime(8, 0));
  struct Case {
    const char* what;
    QVariant left, right;
    bool less;
  };
  // Upper case has the lower character codes, so "B" is less than "a". Equal values must give
  // false, because sorting needs a strict order.
  const QList<Case> cases{
      {"int and numeric text", 2, QStringLiteral("10"), true},
      {"numeric text and int", QStringLiteral("10"), 2, false},
      {"texts", QStringLiteral("b"), QStringLiteral("a"), false},
      {"text and int as texts", QStringLiteral("a"), 5, false},
      {"case counts", QStringLiteral("B"), QStringLiteral("a"), true},
      {"doubles", 1.5, 1.25, false},
      {"number and non-number counts as 0", -1, QStringLiteral("x"), true},
      {"times", QTime(9, 0), QTime(10, 0), true},
      {"date-times", early, early.addSecs(1), true},
      {"date-time and later text", early, QStringLiteral("2024-01-01T09:00:00"), true},
      {"equal", 3, 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(type::lessThan(c.left, c.right), c.less) << c.what;
}

// The two leading slashes are not among the parts, so rebuilding has to put them back for a
// network path.
TEST(Path, NetworkPathRebuiltFromItsParts) {
  type::Path path(QStringLiteral("//server/share/shot/frame.exr"), false);
  path.setBuildPath(true);
  EXPECT_TRUE(path.networkPrefix());
  EXPECT_EQ(path.path(0), QStringLiteral("//server/share/shot/frame.exr"));
  EXPECT_EQ(path.parts(), (QStringList{QStringLiteral("server"), QStringLiteral("share"),
                                       QStringLiteral("shot"), QStringLiteral("frame.exr")}));
}

// Cutting at the slashes gives empty, jobs, empty, shot, empty, and just the two names stay.
// Without setBuildPath the text comes back as given, double and trailing slash included.
TEST(Path, EmptyComponentsAreDroppedFromTheParts) {
  const type::Path path(QStringLiteral("/jobs//shot/"), false);
  EXPECT_FALSE(path.networkPrefix());
  EXPECT_EQ(path.parts(), (QStringList{QStringLiteral("jobs"), QStringLiteral("shot")}));
  EXPECT_EQ(path.path(0), QStringLiteral("/jobs//shot/"));
}

TEST(Path, BackslashesDoubledOnlyWhenRebuilt) {
  type::Path path(QStringLiteral("C:\\a"), false);
  EXPECT_FALSE(path.networkPrefix());
  EXPECT_EQ(path.path(2), QStringLiteral("C:\\a"));
  path.setBuildPath(true);
  EXPECT_EQ(path.path(0), QStringLiteral("C:\\a"));
  // The argument counts doublings: with 0 the single backslash stays, with 2 it becomes two and
  // then four. Before setBuildPath the same argument changed nothing.
  EXPECT_EQ(path.path(2), QStringLiteral("C:\\\\\\\\a"));
  EXPECT_TRUE(type::Path(QStringLiteral("\\\\server\\share"), false).networkPrefix());
}

// A missing folder gives a plain false, not an error.
TEST(Path, IsDirAsksTheFileSystem) {
  EXPECT_TRUE(type::Path(QStringLiteral("/"), true).isDir());
  EXPECT_FALSE(type::Path(QStringLiteral("/no/such/folder/here"), true).isDir());
}

TEST(ExternalViewer, PlaceholdersFilledByKeyOthersStay) {
  // The template repeats one placeholder, names one without a value and has one in lower case.
  // Both repeats are filled, the other two stay as written because keys match by case, and a value
  // without a placeholder is ignored.
  const type::ExternalViewer viewer(
      QStringLiteral("viewer"), QStringLiteral("/usr/bin/v"),
      QStringLiteral("{FRAME_PATH} -t {FRAME_PATH} {OTHER} {frame_path}"), false);
  EXPECT_FALSE(viewer.enabled());
  EXPECT_EQ(viewer.commandLineArguments({{QStringLiteral("FRAME_PATH"), QStringLiteral("/a.exr")},
                                         {QStringLiteral("UNUSED"), QStringLiteral("x")}}),
            QStringLiteral("/a.exr -t /a.exr {OTHER} {frame_path}"));
  EXPECT_TRUE(type::ExternalViewer().enabled());
}

// The stored form of the setting of external viewers, written by hand: enabled flag, executable
// and template with its quotes as markers, joined by "%SEPARATOR%".
TEST(ExternalViewer, StoredFormWrittenAndReadAsLaidOut) {
  // The name holds quotes too, but it is not part of the stored text. %1 and %2 must come through
  // unchanged; code that built the text by chained QString::arg calls could take them for its own
  // place markers.
  const type::ExternalViewer viewer(QStringLiteral("View \"it\""), QStringLiteral("/usr/bin/v"),
                                    QStringLiteral("-t \"{FRAME_PATH}\" 'a' %1 %2"), false);
  const QString stored = QStringLiteral(
      "false%SEPARATOR%/usr/bin/v%SEPARATOR%-t ||INVERTED_COMMAS||{FRAME_PATH}"
      "||INVERTED_COMMAS|| ||INVERTED_COMMA||a||INVERTED_COMMA|| %1 %2");
  EXPECT_EQ(viewer.storedText(), stored);
  const auto read = type::ExternalViewer::fromStoredText(viewer.name(), stored);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), viewer.name());
  EXPECT_EQ(read->executable(), viewer.executable());
  // Called without values, so the placeholder stays and the comparison shows that the markers
  // turned back into both kinds of quotes.
  EXPECT_EQ(read->commandLineArguments(), viewer.commandLineArguments());
  EXPECT_FALSE(read->enabled());
}

// The separator must occur exactly twice. Two separators alone give three empty parts, which
// decode to a disabled viewer; one or three separators give no viewer.
TEST(ExternalViewer, StoredTextsOfThreePartsOnly) {
  struct Case {
    const char* text;
    bool decodes;
    bool enabled;
  };
  const Case cases[] = {
      {"true%SEPARATOR%/v%SEPARATOR%", true, true},  // empty parts are kept
      {"TRUE%SEPARATOR%/v%SEPARATOR%x", true, true},
      {"True%SEPARATOR%/v%SEPARATOR%x", true, true},
      {"untrue%SEPARATOR%/v%SEPARATOR%x", true, true},  // "true" anywhere in the part
      {"false%SEPARATOR%/v%SEPARATOR%x", true, false},
      {"%SEPARATOR%%SEPARATOR%", true, false},
      {"true%SEPARATOR%/v", false, false},
      {"true%SEPARATOR%/v%SEPARATOR%a%SEPARATOR%b", false, false},
      {"true%separator%/v%separator%x", false, false},  // the marker's case counts
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto viewer =
        type::ExternalViewer::fromStoredText(QStringLiteral("v"), QString::fromLatin1(c.text));
    // A mismatch here leaves the whole test, so the later rows are not run.
    ASSERT_EQ(viewer.has_value(), c.decodes);
    // An empty optional counts as not enabled, so rows that do not decode must expect false.
    EXPECT_EQ(viewer && viewer->enabled(), c.enabled);
  }
}

// Blanks and tabs outside quotes end an argument, and a run of them adds no empty one. Quotes are
// removed once they have a partner, so a"b c"d becomes the single argument ab cd.
TEST(ExternalViewer, CommandLinesSplitLikeAShellWithoutExpansions) {
  struct Case {
    const char* text;
    QStringList arguments;
  };
  const Case cases[] = {
      {"", {}},
      {"  -a   b\tc ", {"-a", "b", "c"}},
      {"--title \"My Shot\" x", {"--title", "My Shot", "x"}},
      {"'one two' three", {"one two", "three"}},
      {"a\"b c\"d", {"ab cd"}},                           // quotes inside an argument join it
      {"\"say 'hi'\"", {"say 'hi'"}},                     // the other quote inside is kept
      {"Bob's file", {"Bob's", "file"}},                  // no closing quote: an ordinary character
      {"\"\" x", {"", "x"}},                              // an empty quoted argument stays
      {"$HOME `id` ; rm", {"$HOME", "`id`", ";", "rm"}},  // nothing is expanded or run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(type::ExternalViewer::splitCommandLine(QString::fromUtf8(c.text)), c.arguments);
  }
}

TEST(ExternalViewer, ValuesGoIntoArgumentsAfterTheSplit) {
  // The split sees four arguments before any value is known: -t, {FRAME_BASENAME} x,
  // {FRAME_FILEPATH} and {NONE}. If values were filled in first, the blank in "/r 1" would cut the
  // path in two and the apostrophes could pair up as quotes.
  const type::ExternalViewer viewer(
      QStringLiteral("v"), QStringLiteral("/usr/bin/v"),
      QStringLiteral("-t \"{FRAME_BASENAME} x\" {FRAME_FILEPATH} {NONE}"), true);
  // A value with blanks or quotes adds no argument.
  EXPECT_EQ(viewer.commandLineArgumentList(
                {{"FRAME_FILEPATH", "/r 1/it's \"a\".exr"}, {"FRAME_BASENAME", "it's"}}),
            QStringList({"-t", "it's x", "/r 1/it's \"a\".exr", "{NONE}"}));
}

// Replacing a value keeps the key's place: b is inserted first, gets 4 later and still leads.
// Removing a closes the gap without moving the others.
TEST(OrderedMap, KeepsFirstInsertionOrder) {
  type::OrderedMap<QString, int> map;
  map.insert(QStringLiteral("b"), 1);
  map.insert(QStringLiteral("a"), 2);
  map.insert(QStringLiteral("c"), 3);
  map.insert(QStringLiteral("b"), 4);  // replaced in place
  map.remove(QStringLiteral("a"));
  // Writing through a missing key adds it at the end.
  map[QStringLiteral("d")] = 5;
  EXPECT_EQ(map.keys(),
            (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  EXPECT_EQ(map.values(), (QList<int>{4, 3, 5}));
  // A missing key reads as the default value, 0 for int, and the next check shows that reading did
  // not insert it.
  EXPECT_EQ(map.value(QStringLiteral("missing")), 0);
  EXPECT_FALSE(map.contains(QStringLiteral("missing")));
  QStringList seen;
  for (const auto& [key, value] : map) seen << QStringLiteral("%1=%2").arg(key).arg(value);
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("b=4"), QStringLiteral("c=3"), QStringLiteral("d=5")}));
}

// Seven values in threes give 3, 3 and 1. Six give exactly two pieces, with no empty one at the
// end. A size of 0 could never use up the input, so it has to give an empty result.
TEST(Split, PiecesOfSizeLastShorter) {
  const QList<QVariant> seven{1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(util::split(seven, 3), (QList<QList<QVariant>>{{1, 2, 3}, {4, 5, 6}, {7}}));
  EXPECT_EQ(util::split(seven.mid(0, 6), 3).size(), 2);
  EXPECT_TRUE(util::split({}, 3).isEmpty());
  EXPECT_TRUE(util::split(seven, 0).isEmpty());
}

// Base class references are used because a caller holding a KilnElement has to tell the kinds
// apart this way: the matching accessor returns the same object, the other one null. The
// identifier keeps its own type in the variant, a number for the job and a text for the worker.
TEST(Elements, KindAndIdentifier) {
  type::KilnJob job;
  job.id = 12;
  type::KilnWorker worker;
  worker.name = QStringLiteral("w1");
  type::KilnElement& asJob = job;
  type::KilnElement& asWorker = worker;
  EXPECT_EQ(asJob.asJob(), &job);
  EXPECT_EQ(asJob.asWorker(), nullptr);
  EXPECT_EQ(asWorker.asWorker(), &worker);
  EXPECT_EQ(asWorker.asJob(), nullptr);
  EXPECT_EQ(asJob.uniqueIdentifier(), QVariant(12));
  EXPECT_EQ(asWorker.uniqueIdentifier(), QVariant(QStringLiteral("w1")));

  EXPECT_TRUE(type::UpdateDetail().details().isEmpty());
  const type::KilnItemModelData rows{{QStringLiteral("12"), {}}};
  EXPECT_EQ(type::UpdateDetail(rows).details().keys(), QStringList{QStringLiteral("12")});
}

// Qt streams a custom type in a QVariant together with its meta type name, so data written under
// one name cannot be read back under another. Changing an alias can change that name without any
// compile error.
TEST(ValueTypes, MetaTypeNamesOfTheSettingValues) {
  EXPECT_STREQ(QMetaType::fromType<ChoiceValue>().name(), "std::pair<QStringList,QString>");
  EXPECT_STREQ(QMetaType::fromType<StringMap>().name(), "QList<std::pair<QString,QString>>");
  EXPECT_STREQ(QMetaType::fromType<type::Table>().name(), "QList<QList<QString>>");
  EXPECT_STREQ(QMetaType::fromType<QVariantMapMap>().name(),
               "QMap<QString,QMap<QString,QVariant>>");
}

// Library strings are read as UTF-8 and written without quotes. Each value is followed by one
// blank, so the empty string adds just a second blank at the end.
TEST(DebugOutput, LibraryStringsChoicesAndPairs) {
  QString text;
  QDebug(&text) << ZxString("gr\xC3\xBC\xC3\x9F") << ZxString();
  EXPECT_EQ(text, QStringLiteral("grüß  "));
  text.clear();
  QDebug(&text) << ChoiceValue{{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b")};
  EXPECT_EQ(text, QStringLiteral("QList(\"a\", \"b\") \"b\" "));
  text.clear();
  QDebug(&text) << StringMap{{QStringLiteral("k"), QStringLiteral("v")},
                             {QStringLiteral("x"), QStringLiteral("y")}};
  EXPECT_EQ(text, QStringLiteral("\"k\" \"v\" \"x\" \"y\" "));
  text.clear();
  // With nospace() the operator must add no blanks of its own, neither between key and value nor
  // at the end.
  QDebug(&text).nospace() << StringMap{{QStringLiteral("k"), QStringLiteral("v")}};
  EXPECT_EQ(text, QStringLiteral("\"k\"\"v\""));
}

}  // namespace value_types_test
