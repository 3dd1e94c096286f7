// Reading single Python values, and package trees made from Python values and back.

#include "ZxPackage.h"
#include "ZxPyFixture.h"
#include "ZxPyValues.h"

using zxpytest::eval;
using zxpytest::Ref;
using zxpytest::repr;

namespace {

class ValuesTest : public zxpytest::PyTest {};

struct TextCase {
  const char* expr;
  std::string text;  // text form
  std::string utf8;  // UTF-8 text
};

TEST_F(ValuesTest, TextFormAndUtf8TextOfEveryKind) {
  const TextCase cases[] = {
      {"'abc'", "abc", "abc"},
      {"'a\\x00b'", "a", "a"},  // library texts end at the first NUL
      {"'\\u00e9t\\u00e9'", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"12", "12", ""},
      {"-7", "-7", ""},
      {"3000000000", "-1294967296", ""},  // low 32 bits, signed
      {"True", "1", ""},
      {"None", "", ""},
      {"2.5", "", ""},
      {"[1]", "", ""},
      {"'\\ud800'", "", ""},  // a lone surrogate has no UTF-8 form
  };
  for (const TextCase& c : cases) {
    Ref v = eval(c.expr);
    EXPECT_EQ(std::string(_py_string(v.get()).value()), c.text) << c.expr;
    EXPECT_EQ(std::string(_py_utf8(v.get()).value()), c.utf8) << c.expr;
    EXPECT_EQ(PyErr_Occurred(), nullptr) << c.expr;
  }
  EXPECT_EQ(_py_string(nullptr).length(), 0);
}

TEST_F(ValuesTest, IntegerFormReadsLikeAtoiAndCutsTo32Bits) {
  const std::pair<const char*, int> cases[] = {
      {"'12abc'", 12}, {"' -7'", -7}, {"'abc'", 0},   {"''", 0},        {"2.9", 0},
      {"None", 0},     {"True", 1},   {"False", 0},   {"2**32 + 5", 5}, {"-1", -1},
      {"2**70", -1},   {"[3]", 0},    {"'+42x'", 42}, {"257", 257},
  };
  for (const auto& [expr, value] : cases) {
    Ref v = eval(expr);
    EXPECT_EQ(_py_int(v.get()), value) << expr;
    EXPECT_EQ(PyErr_Occurred(), nullptr) << expr;
  }
  EXPECT_TRUE(_py_is_int(eval("True").get()));
  EXPECT_FALSE(_py_is_int(eval("'1'").get()));
}

TEST_F(ValuesTest, SixtyFourBitFormKeepsTimesPast2038) {
  EXPECT_EQ(_py_int64(eval("2**40").get()), 1099511627776LL);
  EXPECT_EQ(_py_int64(eval("'4102444800'").get()), 4102444800LL);
  EXPECT_EQ(_py_int64(eval("2**70").get()), -1);
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

std::string packed(const char* expr) {
  Ref v = eval(expr);
  ZxPackage root;
  _pack(v.get(), &root);
  return root.compact().value();
}

TEST_F(ValuesTest, PackWritesTheCompactTextOfTheTree) {
  // Compact text: "(" name "=" value children ")", with ( ) = \ escaped by a backslash.
  const std::pair<const char*, const char*> cases[] = {
      {"{'a': 1}", "(=(a=1))"},
      {"['x', None]", "(=(=x)(=))"},
      {"('a(b=c)\\\\',)", "(=(=a\\(b\\=c\\)\\\\))"},
      {"{'a': {'b': 'c'}, 'd': [1, 2]}", "(=(a=(b=c))(d=(=1)(=2)))"},
      {"'plain'", "(=plain)"},
      {"None", "(=)"},
  };
  for (const auto& [expr, text] : cases) EXPECT_EQ(packed(expr), text) << expr;
}

TEST_F(ValuesTest, PackKeepsWholeIntegersAndWritesFloatsAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"3000000000", "(=3000000000)"},
      {"2**40", "(=1099511627776)"},
      {"-5", "(=-5)"},
      {"True", "(=1)"},
      {"2.5", "(=2.5)"},
      {"-0.1", "(=-0.1)"},
  };
  testing::internal::CaptureStdout();
  for (const auto& [expr, text] : cases) EXPECT_EQ(packed(expr), text) << expr;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

struct RoundTrip {
  const char* in;
  const char* out;
};

TEST_F(ValuesTest, UnpackOfPackTurnsLeavesIntoTexts) {
  const RoundTrip cases[] = {
      {"{'a': 1, 'b': [None, 'x'], 'c': (2, 3)}", "{'a': '1', 'b': [None, 'x'], 'c': ['2', '3']}"},
      {"''", "None"},
      {"[]", "None"},
      {"{}", "None"},
      {"None", "None"},
      {"[[['deep']]]", "[[['deep']]]"},
      {"{'k': 'v', 'k2': {'n': -3}}", "{'k': 'v', 'k2': {'n': '-3'}}"},
      // A key that is not a str leaves its child unnamed: the first child decides the form.
      {"{1: 'a', 'b': 'c'}", "['a', 'c']"},
      {"{'b': 'c', 1: 'a'}", "{'b': 'c'}"},
      {"__import__('types').MappingProxyType({'k': 'v', 3: 'x'})", "{'k': 'v'}"},
      {"{'s': 'caf\\u00e9'}", "{'s': 'caf\\u00e9'}"},
  };
  for (const RoundTrip& c : cases) {
    Ref v = eval(c.in);
    ZxPackage root;
    _pack(v.get(), &root);
    Ref back(_unpack(&root));
    EXPECT_TRUE(zxpytest::equals(back.get(), c.out)) << c.in << " gave " << repr(back.get());
  }
}

TEST_F(ValuesTest, UnpackReadsHandWrittenTrees) {
  const RoundTrip cases[] = {
      {"'(=(a=1)(a=2))'", "{'a': '2'}"},  // a later child of the same name replaces
      {"'(=(=x)(=))'", "['x', None]"},
      {"''", "None"},
      {"'no tree'", "None"},
  };
  for (const RoundTrip& c : cases) {
    Ref text = eval(c.in);
    Ref back(zx_py_package_value(_py_utf8(text.get())));
    EXPECT_TRUE(zxpytest::equals(back.get(), c.out)) << c.in << " gave " << repr(back.get());
  }
  ZxPackage bad;
  bad.value(ZxString("\xff\xfe"));
  Ref raw(_unpack(&bad));
  EXPECT_TRUE(zxpytest::equals(raw.get(), "'\\ufffd\\ufffd'")) << repr(raw.get());
  Ref none(_unpack(nullptr));
  EXPECT_EQ(none.get(), Py_None);
}

TEST_F(ValuesTest, UnrecognizedValuesAreReportedAndLeftEmpty) {
  const RoundTrip cases[] = {
      {"{'s': {1, 2}, 'k': 'v'}", "{'s': None, 'k': 'v'}"},
      {"[b'ab']", "[None]"},
      {"[object()]", "[None]"},
  };
  for (const RoundTrip& c : cases) {
    testing::internal::CaptureStdout();
    Ref v = eval(c.in);
    ZxPackage root;
    _pack(v.get(), &root);
    Ref back(_unpack(&root));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "unrecognized object encountered during conversion.\n")
        << c.in;
    EXPECT_TRUE(zxpytest::equals(back.get(), c.out)) << c.in << " gave " << repr(back.get());
    EXPECT_EQ(PyErr_Occurred(), nullptr) << c.in;
  }
}

TEST_F(ValuesTest, ValuesThatHoldThemselvesOrNestTooDeepEnd) {
  zxpytest::run("loop = ['a']\nloop.append(loop)\nmapping = {'x': 'y'}\nmapping['self'] = mapping");
  testing::internal::CaptureStdout();
  Ref loop = eval("loop");
  ZxPackage a;
  _pack(loop.get(), &a);
  Ref back(_unpack(&a));
  EXPECT_TRUE(zxpytest::equals(back.get(), "['a', None]")) << repr(back.get());
  Ref mapping = eval("mapping");
  ZxPackage b;
  _pack(mapping.get(), &b);
  Ref back2(_unpack(&b));
  EXPECT_TRUE(zxpytest::equals(back2.get(), "{'x': 'y', 'self': None}")) << repr(back2.get());

  zxpytest::run("deep = 'leaf'\nfor _ in range(5000): deep = [deep]");
  Ref deep = eval("deep");
  ZxPackage c;
  _pack(deep.get(), &c);
  Ref back3(_unpack(&c));
  EXPECT_NE(back3.get(), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("unrecognized object"), std::string::npos);
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

}  // namespace
