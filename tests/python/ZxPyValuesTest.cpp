// Reading single Python values, and package trees made from Python values and back.

#include <climits>
#include <string>
#include <vector>

#include "ZxPackage.h"
#include "ZxPyFixture.h"
#include "ZxPyValues.h"

using zxpytest::eval;
using zxpytest::Ref;
using zxpytest::repr;
using zxpytest::takeError;

namespace {

// Evaluates small Python expressions and checks what the conversion functions make of them in both
// directions. Single values go through a reader for text, UTF-8, int, 64-bit int or byte, and the
// pending Python error is then inspected; it has to be taken or cleared before the next case,
// because readers do nothing while one is set. Whole values go through _pack into a ZxPackage,
// which is compared by its compact text or by what _unpack rebuilds from it. The last test checks
// which objects are shared inside a Sharing scope and who owns them afterwards.
class ValuesTest : public zxpytest::PyTest {};

struct TextCase {
  const char* expr;
  std::string text;  // text form
  std::string utf8;  // UTF-8 text; "!" when it refuses the kind
};

TEST_F(ValuesTest, TextFormAndUtf8TextOfTheKindsTheyRead) {
  const TextCase cases[] = {
      {"'abc'", "abc", "abc"},
      {"'\\u00e9t\\u00e9'", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"''", "", ""},
      {"None", "", ""},
      {"12", "12", "!"},
      {"-7", "-7", "!"},
      {"2**31 - 1", "2147483647", "!"},
      {"-2**31", "-2147483648", "!"},
      {"True", "1", "!"},
  };
  for (const TextCase& c : cases) {
    Ref v = eval(c.expr);
    EXPECT_EQ(std::string(_py_string(v.get()).value()), c.text) << c.expr;
    EXPECT_EQ(PyErr_Occurred(), nullptr) << c.expr;
    // Ints separate the two readers: 12 gives "12" above but raises TypeError here, while None
    // reads as empty text in both without an error.
    std::string utf8 = _py_utf8(v.get()).value();
    if (PyErr_Occurred()) {
      EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_TypeError)) << c.expr;
      // An error left pending would make the readers of the next case return nothing.
      PyErr_Clear();
      utf8 = "!";
    }
    EXPECT_EQ(utf8, c.utf8) << c.expr;
  }
  // A null pointer reads as empty text, like None.
  EXPECT_EQ(_py_string(nullptr).length(), 0);
}

// Blanks and a sign may come before the digits, and reading stops at the first other character:
// '+42x' gives 42. A text with no leading number gives 0 without an error, so 0 alone does not
// tell 'abc' from False.
TEST_F(ValuesTest, IntegerFormReadsIntsAndLeadingNumbersOfTexts) {
  const std::pair<const char*, int> cases[] = {
      {"'12abc'", 12},
      {"' -7'", -7},
      {"'abc'", 0},
      {"''", 0},
      {"None", 0},
      {"True", 1},
      {"False", 0},
      {"-1", -1},
      {"'+42x'", 42},
      {"257", 257},
      {"2**31 - 1", 2147483647},
      {"-2**31", -2147483647 - 1},
      {"'-2147483648'", -2147483647 - 1},
  };
  for (const auto& [expr, value] : cases) {
    Ref v = eval(expr);
    EXPECT_EQ(_py_int(v.get()), value) << expr;
    EXPECT_EQ(PyErr_Occurred(), nullptr) << expr;
  }
  // Python's bool is a subclass of int, so True counts as one. A text does not, even though
  // _py_int reads numbers out of texts.
  EXPECT_TRUE(_py_is_int(eval("True").get()));
  EXPECT_FALSE(_py_is_int(eval("'1'").get()));
}

TEST_F(ValuesTest, SixtyFourBitFormKeepsTimesPast2038) {
  // The Ref returned by eval lives until the end of the full expression, so the raw pointer stays
  // valid during the call.
  EXPECT_EQ(_py_int64(eval("2**40").get()), 1099511627776LL);
  // 4102444800 is the start of the year 2100 in Unix seconds, beyond the 2147483647 that a signed
  // 32-bit time can hold.
  EXPECT_EQ(_py_int64(eval("'4102444800'").get()), 4102444800LL);
  EXPECT_EQ(_py_int64(eval("-2**63").get()), LLONG_MIN);
  // One check covers the three reads, since nothing between them clears an error.
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

struct Refusal {
  const char* expr;
  const char* reader;  // text, utf8, int, int64, byte
  const char* error;
};

// The zero or empty result could also come from a valid value, so each case checks the kind of
// error as well. Floats are split by size: 1e300 and infinity are out of range, whereas 2.5, nan
// and even the whole 2.0 are refused for their type.
TEST_F(ValuesTest, ValuesTheLibraryCannotCarryWholeRaiseAndReadAsNothing) {
  const Refusal cases[] = {
      {"2**31", "int", "OverflowError"},
      {"-2**31 - 1", "int", "OverflowError"},
      {"2**32 + 5", "int", "OverflowError"},  // once read as 5
      {"2**32 + 5", "text", "OverflowError"},
      {"2**70", "int", "OverflowError"},
      {"2**70", "int64", "OverflowError"},
      {"2**63", "int64", "OverflowError"},
      {"'2147483648'", "int", "OverflowError"},
      {"'99999999999999999999'", "int64", "OverflowError"},
      {"1e300", "int", "OverflowError"},
      {"float('inf')", "int", "OverflowError"},
      {"256", "byte", "OverflowError"},
      {"-1", "byte", "OverflowError"},
      {"'a\\x00b'", "text", "ValueError"},
      {"'a\\x00b'", "utf8", "ValueError"},
      {"'1\\x002'", "int", "ValueError"},
      {"'\\ud800'", "text", "UnicodeEncodeError"},
      {"'\\ud800'", "utf8", "UnicodeEncodeError"},
      {"2.5", "int", "TypeError"},
      {"2.0", "int", "TypeError"},
      {"float('nan')", "int", "TypeError"},
      {"2.5", "text", "TypeError"},
      {"[3]", "int", "TypeError"},
      {"{}", "text", "TypeError"},
      {"[1]", "utf8", "TypeError"},
      {"b'1'", "int", "TypeError"},
      {"object()", "utf8", "TypeError"},
  };
  for (const Refusal& c : cases) {
    Ref v = eval(c.expr);
    const std::string reader = c.reader;
    // A reader name other than the first four falls through to the last branch, the byte reader.
    if (reader == "text")
      EXPECT_EQ(_py_string(v.get()).length(), 0) << c.expr;
    else if (reader == "utf8")
      EXPECT_EQ(_py_utf8(v.get()).length(), 0) << c.expr;
    else if (reader == "int")
      EXPECT_EQ(_py_int(v.get()), 0) << c.expr;
    else if (reader == "int64")
      EXPECT_EQ(_py_int64(v.get()), 0) << c.expr;
    else
      EXPECT_EQ(zxpy::byteValue(v.get()), 0) << c.expr;
    const std::string error = takeError();
    // The error text is "Type: message", so cutting at the first colon leaves the exception's type
    // name.
    EXPECT_EQ(error.substr(0, error.find(':')), c.error) << c.expr << " read as " << reader;
  }
}

TEST_F(ValuesTest, MessagesNameTheKeyBeingReadAndTheFirstErrorStays) {
  {
    // Living Reading objects form the path in the message, outermost first and joined by dots.
    // They end with the block, so the next block starts with an empty path.
    zxpy::Reading outer("agenda");
    zxpy::Reading inner("name");
    _py_string(eval("{}").get());
    EXPECT_EQ(takeError(), "TypeError: agenda.name: expected str or int, not dict");
  }
  {
    // The index counts from 0 and the message from 1, so Argument{1} is reported as "argument 2".
    zxpy::Reading argument(zxpy::Reading::Argument{1});
    _py_int(eval("2**32").get());
    EXPECT_EQ(takeError(),
              "OverflowError: argument 2: 4294967296 is out of range (-2147483648 to "
              "2147483647)");
  }
  {
    Ref key = eval("'A'");
    zxpy::Reading env("env");
    // A Python str can serve as the name too. key is declared before this scope object and so is
    // destroyed after it. For an encoding error the path comes at the end, as "(in env.A)",
    // instead of in front.
    zxpy::Reading name(key.get());
    _py_utf8(eval("'\\udc80'").get());
    EXPECT_EQ(takeError(),
              "UnicodeEncodeError: 'utf-8' codec can't encode character '\\udc80' in position 0:"
              " surrogates not allowed (in env.A)");
  }
  // No Reading is alive here, so the message carries no path.
  _py_utf8(eval("'a\\x00'").get());
  EXPECT_EQ(takeError(), "ValueError: embedded null character");
  ZxPackage root;
  // _pack adds the dict key to the path by itself; the position in the list does not appear.
  _pack(eval("{'k': ['x', 'a\\x00']}").get(), &root);
  EXPECT_EQ(takeError(), "ValueError: k: embedded null character");

  // Once a reader has raised, later reads, look-ups and walks do nothing and keep its error.
  Ref big = eval("2**40"), ok = eval("'ok'"), five = eval("5"), dict = eval("{'k': 1}"),
      list = eval("[1, 2]");
  // This error stays pending until takeError at the end. The operands were evaluated beforehand,
  // since Python code should not be run with an exception set.
  _py_int(big.get());
  EXPECT_EQ(_py_utf8(ok.get()).length(), 0);
  EXPECT_EQ(_py_int(five.get()), 0);
  // The key is present, so the null result comes from the pending error alone.
  EXPECT_EQ(zxpy::lookup(dict.get(), "k"), nullptr);
  int items = 0;
  zxpy::eachItem(list.get(), [&](PyObject*) { ++items; });
  EXPECT_EQ(items, 0);
  // rfind with position 0 tests for a prefix: the number is 2**40, so the first error survived the
  // later calls.
  EXPECT_EQ(takeError().rfind("OverflowError: 1099511627776", 0), 0u);
}

// Packs one expression under an unnamed root, which is why the expected texts begin with "(=". The
// returned string owns its characters and outlives root.
std::string packed(const char* expr) {
  Ref v = eval(expr);
  ZxPackage root;
  _pack(v.get(), &root);
  return root.compact().value();
}

// Dict entries become named children, list and tuple items unnamed ones. In the tuple case C++
// unescapes the literal to the Python source 'a(b=c)\\', a text ending in one backslash, which the
// compact text doubles again.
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

// Packing takes values the single readers refuse: 3000000000 is too large for _py_int, and
// _py_string raises TypeError for 2.5.
TEST_F(ValuesTest, PackKeepsWholeIntegersAndWritesFloatsAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"3000000000", "(=3000000000)"},
      {"2**40", "(=1099511627776)"},
      {"-5", "(=-5)"},
      {"True", "(=1)"},
      {"2.5", "(=2.5)"},
      {"-0.1", "(=-0.1)"},
  };
  // The capture shows that none of these values is reported as unrecognized.
  testing::internal::CaptureStdout();
  for (const auto& [expr, text] : cases) EXPECT_EQ(packed(expr), text) << expr;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// out is a Python expression compared by value. in is the value to pack, or, for hand-written
// trees, an expression giving the tree's text.
struct RoundTrip {
  const char* in;
  const char* out;
};

// The tree holds only texts, so 1 comes back as '1' and a tuple as a list. None, '', [] and {} all
// become an empty node, which reads as None. With {1: 'a', 'b': 'c'} the first child is unnamed,
// so a list of both values results; in the reverse order a dict results and the unnamed child is
// dropped.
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
  // Neither byte can occur in UTF-8, and each becomes U+FFFD instead of raising an error.
  bad.value(ZxString("\xff\xfe"));
  Ref raw(_unpack(&bad));
  EXPECT_TRUE(zxpytest::equals(raw.get(), "'\\ufffd\\ufffd'")) << repr(raw.get());
  Ref none(_unpack(nullptr));
  // A null package gives None, not a null pointer.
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
    // Comparing the whole output also fixes the count at one report per case. The report goes to
    // stdout and no Python error is set, so the remaining entries, such as 'k', are still packed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "unrecognized object encountered during conversion.\n")
        << c.in;
    EXPECT_TRUE(zxpytest::equals(back.get(), c.out)) << c.in << " gave " << repr(back.get());
    EXPECT_EQ(PyErr_Occurred(), nullptr) << c.in;
  }
}

TEST_F(ValuesTest, ValuesThatHoldThemselvesOrNestTooDeepEnd) {
  // Names assigned by run are visible to the later eval calls.
  zxpytest::run("loop = ['a']\nloop.append(loop)\nmapping = {'x': 'y'}\nmapping['self'] = mapping");
  testing::internal::CaptureStdout();
  Ref loop = eval("loop");
  ZxPackage a;
  _pack(loop.get(), &a);
  Ref back(_unpack(&a));
  // The inner reference to the list is left empty at its first recurrence, not unrolled to some
  // depth.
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
  // Only a non-null result is required of the 5000 nested lists, so the depth at which packing
  // stops is not fixed here.
  EXPECT_NE(back3.get(), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  // The capture spans all three packings, so the message is searched for instead of compared
  // whole.
  EXPECT_NE(out.find("unrecognized object"), std::string::npos);
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

// Texts and ints made while a Sharing scope lives: each equal to the one made outside it, repeats
// handed out as one object, and every object the scope kept let go when the outermost one ends.
TEST_F(ValuesTest, SharedValuesAreTheValuesAskedAndOutliveTheirScope) {
  std::vector<std::string> texts = {"ann",
                                    "pending",
                                    "",
                                    std::string(48, 'x'),
                                    std::string(49, 'x'),
                                    "host.processors=1",
                                    "host.processors=2",  // differ in the last byte only
                                    "\xc3\xa9t\xc3\xa9",
                                    "bad\xff",
                                    std::string("a\0b", 3)};
  // Enough distinct texts and ints that slots are taken over by others.
  for (int i = 0; i < 3000; ++i) texts.push_back("shot_" + std::to_string(i));
  // -5 and 256 are the traditional ends of the range of small ints that CPython keeps as single
  // objects; -6 and 257 lie just outside.
  std::vector<long long> ints = {-6, -5, 0, 256, 257, 946702800, -(1LL << 40), 1LL << 40};
  for (long long i = 0; i < 3000; ++i) ints.push_back(100000 + i * 37);

  // Built by Python directly, bypassing the store. "replace" turns the stray byte of "bad\xff"
  // into U+FFFD, and the explicit size keeps the text with a null byte whole.
  const auto fresh = [](const std::string& t) {
    return Ref(PyUnicode_DecodeUTF8(t.data(), static_cast<Py_ssize_t>(t.size()), "replace"));
  };
  // The types are compared too because True == 1 in Python. Testing for 1 also rejects the -1 that
  // a failed comparison returns.
  const auto same = [](PyObject* a, PyObject* b) {
    return a && b && Py_TYPE(a) == Py_TYPE(b) && PyObject_RichCompareBool(a, b, Py_EQ) == 1;
  };
  PyObject* kept = nullptr;
  PyObject* keptInt = nullptr;
  {
    zxpy::Sharing outer;
    // The second round asks for everything again once the first has filled the slots, so a value
    // wrongly taken from another's slot would show.
    for (int round = 0; round < 2; ++round) {
      zxpy::Sharing inner;  // uses the outer store, and lets go of nothing when it ends
      for (const std::string& t : texts) {
        Ref v(zxpy::str(t.data(), static_cast<Py_ssize_t>(t.size())));
        Ref want = fresh(t);
        EXPECT_TRUE(same(v.get(), want.get())) << t;
      }
      for (long long n : ints) {
        Ref v(zxpy::integer(n));
        Ref want(PyLong_FromLongLong(n));
        EXPECT_TRUE(same(v.get(), want.get())) << n;
      }
    }
    // Held as a raw owned reference so that it survives the scope; again drops its own at the end
    // of the block.
    kept = zxpy::str("pending", 7);
    Ref again(zxpy::str("pending", 7));
    EXPECT_EQ(again.get(), kept);
    keptInt = zxpy::integer(946702800);
    Ref againInt(zxpy::integer(946702800));
    EXPECT_EQ(againInt.get(), keptInt);
    // Texts that are not ASCII are made each time.
    Ref a(zxpy::str("\xc3\xa9t\xc3\xa9", 5)), b(zxpy::str("\xc3\xa9t\xc3\xa9", 5));
    // Both objects are alive here, so different addresses cannot come from reused memory.
    EXPECT_NE(a.get(), b.get());
  }
  // A count of 1 means only the test's reference is left: the store released its own when outer
  // ended.
  EXPECT_EQ(Py_REFCNT(kept), 1);
  EXPECT_EQ(Py_REFCNT(keptInt), 1);
  Py_XDECREF(kept);
  Py_XDECREF(keptInt);
  // Outside a scope every value is new.
  Ref a(zxpy::str("pending", 7)), b(zxpy::str("pending", 7));
  EXPECT_NE(a.get(), b.get());
}

}  // namespace
