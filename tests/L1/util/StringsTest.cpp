/*
 * Checks small text helpers and the remapping of paths between platforms. The helpers are called
 * directly with fixed inputs, while mapPath takes its pairs from the configuration, so its test
 * sets a scoped value around each call.
 */
#include <gtest/gtest.h>

#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "type/ValueTypes.h"
#include "util/Paths.h"
#include "util/Strings.h"

namespace {

TEST(Strings, EscapesBackslashesAndQuotes) {
  EXPECT_EQ(util::makeDoubleBackSlash(), QStringLiteral("\\\\"));
  // escape doubles backslashes and leaves quotes alone; escapeQuote does the reverse.
  EXPECT_EQ(util::escape(QStringLiteral("C:\\a\\\\b\"")), QStringLiteral("C:\\\\a\\\\\\\\b\""));
  EXPECT_EQ(util::escapeQuote(QStringLiteral("a \"b\" \\")), QStringLiteral("a \\\"b\\\" \\"));
}

TEST(Strings, SanitisesIdentifiers) {
  const QStringList invalid = util::invalidCharacterList();
  // Of the 128 ASCII characters, 26 capitals, 26 small letters, 10 digits and the underscore are
  // kept: 128 - 63 = 65.
  ASSERT_EQ(invalid.size(), 65);
  EXPECT_EQ(invalid.first(), QString(QChar(0)));
  EXPECT_EQ(invalid.last(), QString(QChar(127)));
  for (const char* kept : {"0", "9", "A", "Z", "a", "z", "_"})
    EXPECT_FALSE(invalid.contains(QLatin1String(kept))) << kept;
  // Spaces turn into underscores, other listed characters are dropped, and letters beyond ASCII
  // stay.
  EXPECT_EQ(util::sanitise(QStringLiteral("My plug-in v1.2 (Nuke) éà")),
            QStringLiteral("My_plugin_v12_Nuke_éà"));
  EXPECT_EQ(util::sanitise(QString()), QString());
}

TEST(Strings, DatabaseQuoteMarkersGoInAndOut) {
  const QString text = QStringLiteral("it's \"quoted\"");
  const QString packed = util::packForDB(text);
  EXPECT_EQ(packed,
            QStringLiteral("it||INVERTED_COMMA||s ||INVERTED_COMMAS||quoted||INVERTED_COMMAS||"));
  EXPECT_EQ(util::unpackFromDB(packed), text);
}

TEST(Strings, SmallTextAndMapFunctions) {
  EXPECT_EQ(util::capitalize(QStringLiteral("über alles")), QStringLiteral("Über alles"));
  EXPECT_EQ(util::capitalize(QString()), QString());
  const QMap<QString, QString> map{{"b", "2"}, {"a", "1"}, {"empty", ""}};
  EXPECT_EQ(util::toList(map, QStringLiteral(" = ")), (QStringList{"a = 1", "b = 2", "empty = "}));
  EXPECT_EQ(util::valueIfContainsAndIsNotEmpty("a", map, "d"), QStringLiteral("1"));
  EXPECT_EQ(util::valueIfContainsAndIsNotEmpty("empty", map, "d"), QStringLiteral("d"));
  EXPECT_EQ(util::valueIfContainsAndIsNotEmpty("none", map, "d"), QStringLiteral("d"));
  EXPECT_EQ(util::listOrStringIfEmpty({"x"}, QStringLiteral("f")), QVariant(QStringList{"x"}));
  EXPECT_EQ(util::listOrStringIfEmpty({}, QStringLiteral("f")), QVariant(QStringLiteral("f")));
}

TEST(Strings, ZxStringsAreTheUtf8BytesUpToTheFirstZero) {
  // The literal is split before the e, which is a hex digit and would otherwise be read as part of
  // the escape \x9f.
  EXPECT_STREQ(util::toZxString(QStringLiteral("grüße")).value(),
               "gr\xc3\xbc\xc3\x9f"
               "e");
  EXPECT_STREQ(util::toZxString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).value(), "a");
  EXPECT_STREQ(util::toZxString(QVariant(QStringList{"a", "b"})).value(), R"({"a", "b"})");
}

TEST(MapPath, RemapsBeginningsInOrderWithPlainFromTexts) {
  struct Case {
    StringMap pairs;
    QString path, mapped;
  };
  // Without pairs the path stays untouched, doubled separators included. With pairs, separators
  // become single forward slashes even when nothing matches, as for Q:\shows\a, and case is
  // ignored. Each pair works on the result of the one before: /a/f becomes /b/f and then /c/f.
  const QList<Case> cases = {
      {{}, "C:\\shows\\\\a", "C:\\shows\\\\a"},
      {{{"P:\\shows\\", "/mnt/shows/"}}, "p:\\Shows\\a\\b.exr", "/mnt/shows/a/b.exr"},
      {{{"P:\\shows", "/mnt/shows"}}, "Q:\\shows\\a", "Q:/shows/a"},
      {{{"/a//b", "/c"}}, "/a/b/x", "/c/x"},
      // Regular-expression characters in the from-text are plain text.
      {{{"/jobs.(v1)", "/x"}}, "/jobsA(v1)/f", "/jobsA(v1)/f"},
      {{{"/jobs.(v1)", "/x"}}, "/jobs.(v1)/f", "/x/f"},
      {{{"/a+", "/x"}}, "/aaa/f", "/aaa/f"},
      {{{"/a", "/b"}, {"/b", "/c"}}, "/a/f", "/c/f"},
      {{{"/a", "/b$1"}}, "/a/f", "/b$1/f"},
  };
  for (const Case& item : cases) {
    // Declared inside the loop, so each case runs with its own pairs.
    kilntest::ScopedConfigValue remapping(config::constants::configUIViewerPathRemapping,
                                          QVariant::fromValue(item.pairs));
    EXPECT_EQ(util::mapPath(item.path), item.mapped) << item.path.toStdString();
  }
}

}  // namespace
