// Texts of the job dictionary: the quoting that keeps a value inside its literal, and what
// Python reads back from a literal's body, against texts written out by hand.

#include <gtest/gtest.h>

#include "plugin/impl/util/JobText.h"

namespace job_text_test {

using plugin::impl::decodeLiteralBody;
using plugin::impl::escapeForQuote;
using plugin::impl::quotedValue;

TEST(JobText, EscapingKeepsEveryTextInsideItsLiteral) {
  const struct {
    const char* text;
    char quote;
    const char* escaped;
  } cases[] = {
      {"plain", '\'', "plain"},
      {"it's", '\'', "it\\'s"},
      {"ends'", '\'', "ends\\'"},
      {"a'''b", '\'', "a\\'\\'\\'b"},
      {"tail\\", '\'', "tail\\\\"},
      {"tail\\\\", '\'', "tail\\\\\\\\"},
      {"x\\'y", '\'', "x\\\\\\'y"},
      {"mid\\dle", '\'', "mid\\dle"},
      {"say \"hi\"", '\'', "say \"hi\""},
      {"say \"hi\"", '"', "say \\\"hi\\\""},
      {"it's", '"', "it's"},
      {"q\\\"", '"', "q\\\\\\\""},
      {"", '\'', ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(escapeForQuote(QString::fromUtf8(c.text), QChar(c.quote)),
              QString::fromUtf8(c.escaped))
        << c.text;
}

TEST(JobText, LiteralBodiesDecodeAsPythonReadsThem) {
  // Reading goes from left to right: in \\n the first two characters give one backslash and the n
  // stays a letter. An octal escape stops at the first other character, so \7x is the bell and an
  // x. \U needs eight hex digits up to 10FFFF, so \Users is kept.
  const struct {
    const char* body;
    QString value;
  } cases[] = {
      {"a\\nb", QStringLiteral("a\nb")},
      {"\\t\\r\\a\\b\\f\\v", QString::fromUtf8("\t\r\a\b\f\v")},
      {"\\\\n", QStringLiteral("\\n")},
      {"\\'\\\"", QStringLiteral("'\"")},
      {"\\x41\\101\\7x", QStringLiteral("AA\ax")},
      {"\\u00e9\\U0001F600", QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80")},
      {"\\d\\w", QStringLiteral("\\d\\w")},
      {"cont\\\nline", QStringLiteral("contline")},
      {"crlf\r\nlone\rend", QStringLiteral("crlf\nlone\nend")},
      // Escapes Python refuses stay as written.
      {"C:\\Users\\x", QStringLiteral("C:\\Users\\x")},
      {"\\x4g\\x", QStringLiteral("\\x4g\\x")},
      {"\\u12 \\U0011FFFF", QStringLiteral("\\u12 \\U0011FFFF")},
      {"\\N{DASH}", QStringLiteral("\\N{DASH}")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodeLiteralBody(QString::fromUtf8(c.body)), c.value) << c.body;
}

TEST(JobText, QuotedValuesKeepQuotesAndTrailingBackslashes) {
  EXPECT_EQ(quotedValue("it's'", u'\''), "it's'");
  EXPECT_EQ(quotedValue("a'''b", u'\''), "a'''b");
  EXPECT_EQ(quotedValue("end\\", u'\''), "end\\");
  EXPECT_EQ(quotedValue("x\\'y", u'\''), "x\\'y");
  // The given quote keeps its backslash, but \' is an ordinary escape inside double quotes and
  // loses it. In the same way the typed \n below becomes a line break.
  EXPECT_EQ(quotedValue("q\\\" \\'", u'"'), "q\\\" '");
  EXPECT_EQ(quotedValue("one\\ntwo", u'\''), "one\ntwo");
}

}  // namespace job_text_test
