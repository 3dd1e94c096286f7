/*
 * Tests numbered errors whose messages are templates with named values, and the macro expander
 * that fills them in. An error carries only its code and values; the message is worked out when
 * value() is called, so packing those two is enough to rebuild the same message after reading them
 * back from bytes or XML. Copies of both types are checked for independence from their source. The
 * last test covers the fatal error call, which writes one line and ends the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxError.h"
#include "ZxOldError.h"

namespace {
using Bytes = std::vector<unsigned char>;
std::string str(const ZxString& s) {
  return std::string(s.value(), s.length());
}
std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}

// A lookup function returns 1 when it has filled in the text. noName below writes a text but
// returns 0, and that text must then be ignored.
unsigned char everyName(const ZxString& name, ZxString& out) {
  out = ZxString("<") + name + ">";
  return 1;
}
unsigned char noName(const ZxString&, ZxString& out) {
  out = "never";
  return 0;
}
}  // namespace

TEST(ZxErrorMessage, TemplatesWithValues) {
  struct Case {
    int code;
    std::vector<std::pair<const char*, const char*>> values;
    std::string expect;
  };
  // Codes without a template, in gaps as well as past the end, give the general error text. A
  // reference without a value becomes empty, so code 2 alone ends after the colon. For code 100000
  // the whole message is the value of ERROR.
  const std::vector<Case> cases = {
      {-1, {}, "none"},
      {0, {}, "general error"},
      {29, {}, "general error"},
      {36, {}, "general error"},
      {41, {}, "general error"},
      {2053, {}, "general error"},
      {3062, {}, "general error"},
      {100001, {}, "general error"},
      {123456, {}, "general error"},
      {1, {}, "unable to establish key exchange"},
      {2, {{"ERROR", "bad"}}, "openssl error: bad"},
      {2, {}, "openssl error: "},
      {18, {{"VERSION", "3"}}, "tcp comm version doesn't match - version: 3"},
      {39, {}, "couldn't locate entry for udp protocol."},
      {1046, {{"ERROR", "EBADF"}}, "unable to obtain socket info - EBADF"},
      {1051, {}, "connection rejected - too many connections"},
      {2051, {}, "unspecifed error"},
      {2052, {}, "ERROR: data returned blank"},
      {3056, {}, "no jobs specifed to submit."},
      {3063, {}, "couldn't find jobs(s)."},
      {3065,
       {{"SIZE", "1024"}},
       "log file too large >1024 bytes and has been truncated. please refer to job log directory "
       "located on the supervisor for the entire file."},
      {3067,
       {},
       "job query requesting for subjob/work details is required to explicitly provide job IDs"},
      {4062, {}, "Unable to launch job."},
      {4072, {}, "Worker received duplicate job."},
      {100000, {{"ERROR", "exactly this"}}, "exactly this"},
      {100000, {}, ""},
      {17, {{"error", "lower case"}}, "tcp receive fail: "},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    ZxError e(c.code);
    for (auto& [n, v] : c.values) e.set(n, v);
    EXPECT_EQ(str(e.value()), c.expect) << c.code;
    EXPECT_EQ(str(e.value()), c.expect) << "value() changes nothing";
  }
  EXPECT_EQ(str(ZxError().value()), "none");
  EXPECT_EQ(ZxError().integervalue(), -1);
}

TEST(ZxErrorMessage, SetReplacesAndCodeCanChange) {
  ZxError e(2);
  e.set("ERROR", "first");
  e.set("ERROR", "second");
  EXPECT_EQ(str(e.value()), "openssl error: second");
  // Changing the code keeps the values, so the new template picks up the same ERROR text.
  e.value(13);
  EXPECT_EQ(e.integervalue(), 13);
  EXPECT_EQ(str(e.value()), "udp send fail: second");
}

TEST(ZxMacroParse, References) {
  ZxMacro m;
  m.set("A", "x");
  // The value itself looks like a reference. It is inserted as it stands and not expanded again,
  // so $B gives $A.
  m.set("B", "$A");
  // A bare name takes in the letters and underscores that follow, so $AB and $A_1 ask for other,
  // unset values; brackets end the name early and may hold spaces. A dollar sign with no name
  // disappears, which is why $$A gives x, and a missing closing bracket is accepted at the end of
  // the text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$A", "x"},
      {"$(A)", "x"},
      {"$A.", "x."},
      {"$(A)b", "xb"},
      {"$AB", ""},
      {"$$A", "x"},
      {"end$", "end"},
      {"$(A", "x"},
      {"$ b", " b"},
      {"$A$A", "xx"},
      {"a$(C)c", "ac"},
      {"$B", "$A"},
      {"no refs", "no refs"},
      {"", ""},
      {"$(A B)", ""},
      {"$A_1", ""},
      {"($A)", "(x)"},
      {"$()", ""},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(str(m.parse(in.c_str())), out) << in;
}

TEST(ZxMacroParse, LookupFunctionFillsWhatValuesLack) {
  ZxMacro m;
  m.set("A", "x");
  // Stored values come first: A stays x although this function would answer <A>. Only names
  // without a value reach it.
  m.set(everyName);
  EXPECT_EQ(str(m.parse("$A $Q $(R S)")), "x <Q> <R S>");
  m.set(noName);
  EXPECT_EQ(str(m.parse("$A $Q")), "x ");
}

TEST(ZxMacroCopy, CopyDropsLookupAssignmentKeepsTarget) {
  ZxMacro src;
  src.set("A", "x");
  src.set(everyName);

  // If the lookup function were copied too, $Z would give <Z> instead of nothing.
  ZxMacro copied(src);
  EXPECT_EQ(str(copied.parse("$A$Z")), "x");  // no lookup function

  ZxMacro target;
  target.set(noName);
  target.set("OLD", "gone");
  target = src;
  EXPECT_EQ(str(target.parse("$A$OLD")), "x");  // values replaced, own lookup (noName) kept

  // Filled beforehand to show that a failed get() leaves the caller's text alone.
  ZxString out("untouched");
  EXPECT_FALSE(target.get("OLD", out));
  EXPECT_EQ(str(out), "untouched");
  EXPECT_TRUE(target.get("A", out));
  EXPECT_EQ(str(out), "x");

  src.set("A", "changed");
  EXPECT_EQ(str(copied.parse("$A")), "x");  // deep copy
}

TEST(ZxErrorPack, GoldenBytesAndBack) {
  ZxError e(7);
  e.set("ERROR", "x");
  // Builds the fields alone. The result of pack() in the field test begins with four more bytes.
  e._package();
  // The lengths nest. The count takes 8 bytes, the key 8 + 5 and the value 8 + 1, which makes the
  // 30 of the hash. Its own header of tag, kind, type and length adds 12, which makes the 42 of
  // the macro.
  const Bytes expect = {0, 1,  0, 1, 0, 0, 0, 7,                      // code
                        0, 2,  0, 4, 0, 0, 0, 98, 0,   0,   0,   42,  // values: a macro of 42 bytes
                        0, 1,  0, 4, 0, 0, 0, 56, 0,   0,   0,   30,  //  its hash of 30 bytes
                        0, 1,  0, 1, 0, 0, 0, 1,                      //   count
                        0, 10, 0, 3, 0, 0, 0, 5,  'E', 'R', 'R', 'O', 'R',  //   key
                        0, 30, 0, 3, 0, 0, 0, 1,  'x'};                     //   value
  EXPECT_EQ(Bytes(e.packContents(), e.packContents() + e.packSize()), expect);

  ASSERT_TRUE(e.pack());
  ZxError back;
  ASSERT_EQ(back.unpack(e.packContents(), e.packSize()), 0);
  EXPECT_EQ(back.integervalue(), 7);
  EXPECT_EQ(str(back.value()), "couldn't write compressed length to header: x");
}

TEST(ZxErrorXml, GoldenTextAndBack) {
  ZxError e(7);
  // The less-than sign must be escaped in the XML and come back as a plain character.
  e.set("ERROR", "x<y");
  ASSERT_TRUE(e.packXML());
  EXPECT_EQ(text(e),
            "<version>1</version>\n"
            "<object type = 'err'>\n"
            "\t<number>7</number>\n"
            "\t<values>\n"
            "\t\t<object type = 'macro'>\n"
            "\t\t\t<value>\n"
            "\t\t\t\t<object type = 'string_hash'>\n"
            "\t\t\t\t\t<key>ERROR</key>\n"
            "\t\t\t\t\t<element>x&lt;y</element>\n"
            "\t\t\t\t</object>\n"
            "\t\t\t</value>\n"
            "\t\t</object>\n"
            "\t</values>\n"
            "</object>");
  ZxError back;
  // The packed text starts with a version element beside the object, so a root element is needed
  // around both.
  const std::string xml = "<zx>" + text(e) + "</zx>";
  ASSERT_EQ(back.unpackXML(xml.data(), static_cast<int>(xml.size())), 0);
  EXPECT_EQ(back.integervalue(), 7);
  EXPECT_EQ(str(back.value()), "couldn't write compressed length to header: x<y");
}

TEST(ZxErrorCopy, CopiesCodeAndValues) {
  ZxError a(2);
  a.set("ERROR", "e");
  ZxError b(a);
  ZxError c;
  c = a;
  // Changed after both copies were made; they must still hold the earlier value.
  a.set("ERROR", "later");
  EXPECT_EQ(str(b.value()), "openssl error: e");
  EXPECT_EQ(str(c.value()), "openssl error: e");
  EXPECT_EQ(c.integervalue(), 2);
}

TEST(ZxFatalErrorDeathTest, WritesTheLineAndExitsWithOne) {
  // The statement runs in a child process, so its exit does not end the test run, and the pattern
  // is matched against standard error. Numbers are reported as Error and texts as OldError.
  EXPECT_EXIT(FATALERROR(42), testing::ExitedWithCode(1), "^Error: 42\n$");
  EXPECT_EXIT(FATALERROR("disk full"), testing::ExitedWithCode(1), "^OldError: disk full\n$");
  EXPECT_EXIT(FATALERROR(ZxString("gone")), testing::ExitedWithCode(1), "^OldError: gone\n$");
  // The cast selects the text overload; a null text prints as empty.
  EXPECT_EXIT(FATALERROR(static_cast<const char*>(nullptr)), testing::ExitedWithCode(1),
              "^OldError: \n$");
}
