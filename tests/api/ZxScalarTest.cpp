/*
 * Checks the value type ZxScalar, its unary and binary operators, and the expression trees of
 * ZxExpression that are evaluated with it. A text becomes an integer, float or string scalar, and
 * the kinds of the operands decide how an operator works and what kind it yields. Expressions
 * first resolve each leaf name through a fixed value, a resolver object or a callback, and then
 * apply the same operators. Results are passed in by the caller and may keep an earlier text, so
 * many tests start from a result that is already filled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZxExpression.h"
#include "ZxReference.h"
#include "ZxScalar.h"
#include "ZxStringList.h"

namespace {
std::string bytes(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// Short names keep the tables below readable; each expected value is written as a kind and a
// number, such as {F, 3.5}.
constexpr int I = ZxScalar::kInteger;
constexpr int F = ZxScalar::kFloat;
constexpr int S = ZxScalar::kString;

struct Expect {
  int kind;
  // One double serves both number kinds, since it holds every int exactly, INT_MIN included. For
  // strings it is ignored.
  double v;
};

void check(const ZxScalar& r, Expect e) {
  // A failed ASSERT leaves this helper but not the calling test, so the loops go on to their next
  // case. For strings just the kind is compared; tests that care about the text check it
  // themselves.
  ASSERT_EQ(r.kind(), e.kind);
  if (e.kind == I) {
    EXPECT_EQ(r.integervalue(), static_cast<int>(e.v));
  } else if (e.kind == F) {
    EXPECT_FLOAT_EQ(r.floatvalue(), static_cast<float>(e.v));
  }
}
}  // namespace

TEST(ZxScalarValue, ClassifiesTexts) {
  struct Case {
    const char* text;
    Expect e;
  };
  // An integer is digits with an optional minus. A leading plus makes a float, so "+3" is 3.0,
  // while an exponent, a second point, a leading space or an empty text makes a string.
  const Case cases[] = {
      {"12", {I, 12}},       {"-7", {I, -7}}, {"0", {I, 0}},    {"2.5", {F, 2.5}}, {".5", {F, 0.5}},
      {"-0.25", {F, -0.25}}, {"+3", {F, 3}},  {"2.5b", {S, 0}}, {"abc", {S, 0}},   {"1e5", {S, 0}},
      {"1.2.3", {S, 0}},     {" 1", {S, 0}},  {"", {S, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZxScalar s{ZxString(c.text)};
    check(s, c.e);
    // Starting from the integer 7 shows that assigning a text classifies it just as the
    // constructor does and replaces the previous kind.
    ZxScalar t(7);
    t.value(c.text);
    check(t, c.e);
  }
  ZxScalar s{ZxString("2.5b")};
  EXPECT_EQ(bytes(s.stringvalue()), "2.5b");
}

TEST(ZxScalarValue, ConversionsPerKind) {
  ZxScalar def;
  EXPECT_EQ(def.kind(), I);
  EXPECT_EQ(bytes(def.stringvalue()), "0");

  ZxScalar i(-42);
  EXPECT_FLOAT_EQ(i.floatvalue(), -42.0f);
  EXPECT_EQ(bytes(i.stringvalue()), "-42");
  // Asking for another form converts a copy of the value; the scalar keeps its kind.
  EXPECT_EQ(i.kind(), I);

  ZxScalar f(-2.75f);
  EXPECT_EQ(f.integervalue(), -2);  // toward zero
  // Floats are written with six decimals. This matters wherever a float is compared as text, since
  // 2.5 then reads 2.500000.
  EXPECT_EQ(bytes(f.stringvalue()), "-2.750000");
  EXPECT_EQ(f.kind(), F);
  EXPECT_EQ(bytes(ZxScalar(2.5f).stringvalue()), "2.500000");

  // A string converts by its leading number: "42abc" gives 42, and "3.5x" gives 3.5 as a float and
  // 3 as an integer.
  ZxScalar t{ZxString("42abc")};
  EXPECT_EQ(t.integervalue(), 42);
  EXPECT_FLOAT_EQ(t.floatvalue(), 42.0f);
  ZxScalar u{ZxString("3.5x")};
  EXPECT_FLOAT_EQ(u.floatvalue(), 3.5f);
  EXPECT_EQ(u.integervalue(), 3);

  // Floats beyond the integer range saturate instead of overflowing.
  EXPECT_EQ(ZxScalar(1e20f).integervalue(), INT_MAX);
  EXPECT_EQ(ZxScalar(-1e20f).integervalue(), INT_MIN);
}

TEST(ZxScalarValue, NumbersKeepTheEarlierText) {
  ZxScalar s{ZxString("abc")};
  // The scalar becomes the integer 5 but still stores "abc" underneath. When eval() later sets the
  // kind to string without writing a text, that old text shows again.
  s.value("5");
  EXPECT_EQ(s.kind(), I);
  ZxScalar text{ZxString("xyz")};
  ZxScalar::eval("not", text, s);  // a string operand leaves the result's text as it was
  EXPECT_EQ(s.kind(), S);
  EXPECT_EQ(bytes(s.stringvalue()), "abc");

  ZxScalar c;
  // A copy brings over the kind as well as the text; the target was an integer before.
  c.copy(ZxScalar(ZxString("q")));
  EXPECT_EQ(c.kind(), S);
  EXPECT_EQ(bytes(c.stringvalue()), "q");
}

// Two integers give an integer. A float next to a number gives a float, even for comparisons, so 3
// < 4.0 is 1.0. As soon as one operand is a string, the result is an integer, and operators that
// have no meaning for text give 0.
TEST(ZxScalarBinary, OperatorTable) {
  struct Case {
    // Many operators have a word and a sign spelling, such as "mod" and "%", and both must behave
    // alike. Unknown ones, the empty operator included, give 0 instead of failing.
    const char* op;
    const char* a;
    const char* b;
    Expect e;
  };
  // Integer edge cases have fixed answers. Division truncates toward zero, so -7 / 2 is -3 and -7
  // % 3 is -1. Dividing by 0 returns the left operand, while the remainder is 0. Shift counts use
  // their low five bits: 33 acts as 1, and -1 as 31, which turns 1 into INT_MIN. Overflow wraps,
  // so 65536 * 65536 is 0 and INT_MIN / -1 stays INT_MIN.
  const Case cases[] = {
      // Mixed modes.
      {"+", "1", "2.5", {F, 3.5}},
      {"/", "7", "2", {I, 3}},
      {"/", "-7", "2", {I, -3}},
      {"%", "-7", "3", {I, -1}},
      {"/", "7", "2.0", {F, 3.5}},
      {"/", "5", "0", {I, 5}},
      {"%", "5", "0", {I, 0}},
      {"/", "5.0", "0", {F, 5}},
      {"/", "5", "0.0", {F, 5}},
      {"<<", "1", "33", {I, 2}},
      {">>", "-8", "1", {I, -4}},
      {"<<", "1", "-1", {I, INT_MIN}},
      {">>", "-8", "33", {I, -4}},
      {"ls", "1", "31", {I, INT_MIN}},
      {"<", "3", "4", {I, 1}},
      {"<", "3", "4.0", {F, 1}},
      {"&", "2.5", "1", {F, 0}},
      {"<", "abc", "abd", {I, 0}},
      {"==", "abc", "abc", {I, 1}},
      {"==", "abc", "1", {I, 0}},
      {"==", "2.5b", "2.5", {I, 0}},
      {"==", "7", "7.0", {F, 1}},
      // Integer mode, every spelling.
      {"add", "7", "3", {I, 10}},
      {"-", "7", "3", {I, 4}},
      {"sub", "7", "3", {I, 4}},
      {"*", "7", "3", {I, 21}},
      {"mul", "7", "3", {I, 21}},
      {"div", "7", "3", {I, 2}},
      {"mod", "7", "3", {I, 1}},
      {"%", "7", "-3", {I, 1}},
      {"&", "6", "3", {I, 2}},
      {"|", "6", "3", {I, 7}},
      {"^", "6", "3", {I, 5}},
      {"xor", "6", "3", {I, 5}},
      {"ls", "3", "2", {I, 12}},
      {"rs", "12", "2", {I, 3}},
      {"&&", "7", "0", {I, 0}},
      {"and", "7", "3", {I, 1}},
      {"||", "0", "0", {I, 0}},
      {"or", "0", "3", {I, 1}},
      {"=", "3", "3", {I, 1}},
      {"eq", "3", "4", {I, 0}},
      {"!=", "3", "4", {I, 1}},
      {"ne", "3", "3", {I, 0}},
      {"<>", "3", "4", {I, 1}},
      {"lt", "4", "3", {I, 0}},
      {">", "4", "3", {I, 1}},
      {"gt", "3", "3", {I, 0}},
      {"<=", "3", "3", {I, 1}},
      {"le", "4", "3", {I, 0}},
      {">=", "3", "3", {I, 1}},
      {"ge", "2", "3", {I, 0}},
      {"in", "2", "2", {I, 1}},
      {"has", "2", "3", {I, 0}},
      {"max", "-2", "3", {I, 3}},
      {"min", "-2", "3", {I, -2}},
      {"=~", "3", "3", {I, 0}},
      {";", "3", "3", {I, 0}},
      {":", "3", "3", {I, 0}},
      {"", "3", "3", {I, 0}},
      // Integer overflow wraps.
      {"+", "2147483647", "1", {I, INT_MIN}},
      {"-", "-2147483648", "1", {I, INT_MAX}},
      {"*", "65536", "65536", {I, 0}},
      {"/", "-2147483648", "-1", {I, INT_MIN}},
      {"%", "-2147483648", "-1", {I, 0}},
      // Float mode.
      {"-", "1.5", "4", {F, -2.5}},
      {"*", "1.5", "4", {F, 6}},
      {"%", "7.5", "2", {F, 0}},
      {"|", "1.0", "2", {F, 0}},
      {"^", "1.0", "2", {F, 0}},
      {"<<", "1.0", "2", {F, 0}},
      {">>", "8.0", "1", {F, 0}},
      {"and", "0.5", "2", {F, 1}},
      {"&&", "0.0", "2", {F, 0}},
      {"or", "0.0", "0", {F, 0}},
      {"||", "0.0", "0.1", {F, 1}},
      {"!=", "0.5", "0.5", {F, 0}},
      {">=", "0.5", "0.25", {F, 1}},
      {">", "0.5", "0.25", {F, 1}},
      {"gt", "0.25", "0.25", {F, 0}},
      {"<=", "0.5", "0.25", {F, 0}},
      {"le", "0.25", "0.25", {F, 1}},
      {"lt", "-0.5", "0", {F, 1}},
      {"==", "0.5", "0.25", {F, 0}},
      {"add", "0.5", "1", {F, 1.5}},
      {"div", "1", "0.5", {F, 2}},
      {"mul", "-1.5", "2", {F, -3}},
      {"max", "0.5", "-1", {F, 0.5}},
      {"min", "0.5", "-1", {F, -1}},
      {"in", "2.0", "2", {F, 1}},
      {"has", "2.5", "2", {F, 0}},
      {"=~", "2.5", "2.5", {F, 0}},
      // String mode.
      {"+", "abc", "1", {I, 0}},
      {"max", "abc", "1", {I, 0}},
      {">=", "b", "a", {I, 0}},
      {"!=", "abc", "abd", {I, 1}},
      {"ne", "abc", "abc", {I, 0}},
      {"<>", "abc", "abd", {I, 1}},
      {"or", "1", "abc", {I, 1}},
      {"and", "1", "abc", {I, 0}},
      {"and", "3x", "2y", {I, 1}},
      {"=~", "abc", "abc", {I, 0}},
      // Membership.
      {"in", "linux", "linux,osx", {I, 1}},
      {"in", "linux", "linux, osx", {I, 1}},
      {"in", "osx", "linux , osx ", {I, 1}},
      {"in", "lin", "linux,osx", {I, 0}},
      {"has", "a,b", "b", {I, 1}},
      {"has", "a,b", "c", {I, 0}},
      {"in", "'a,b'", "'a,b',c", {I, 1}},  // quoted items stay whole, quotes included
      {"in", "a", "'a,b',c", {I, 0}},
      {"in", "a", "{a,b}", {I, 0}},
      {"in", "2", "1,2,3", {I, 1}},
      {"in", "2.5", "2.5,3", {I, 0}},  // the float is written 2.500000
      {"has", "x,", "", {I, 0}},
  };
  // In float mode the remainder, bit and shift operators give 0.0. Strings support equality,
  // and/or and membership; ordering such as "b" >= "a" gives 0. For and/or a string counts by its
  // leading number, so "3x" and "2y" is 1 while 1 and "abc" is 0. Equality compares texts, hence
  // "2.5b" differs from 2.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    // For in and has, the list is split at commas and blanks around the items are dropped, so
    // "osx" is found in "linux , osx ". Items must match whole: "lin" does not match "linux".
    // Between two numbers both operators mean equality.
    ZxScalar a{ZxString(c.a)}, b{ZxString(c.b)};
    // The result starts as a string, so an operator that forgot to set it would fail the kind
    // check in every row.
    ZxScalar result{ZxString("earlier")};
    ZxScalar::eval(c.op, a, b, result);
    check(result, c.e);
  }
}

TEST(ZxScalarUnary, OperatorTable) {
  struct Case {
    const char* op;
    const char* a;
    Expect e;
  };
  // The operand's kind is kept: not 0.5 is 0.0, a float. Negating INT_MIN wraps to itself.
  // Operators without a unary meaning here, such as "+" and "abs", give 0 rather than the operand.
  const Case cases[] = {
      {"not", "0", {I, 1}},
      {"!", "0", {I, 1}},
      {"not", "5", {I, 0}},
      {"!", "-1", {I, 0}},
      {"--", "5", {I, -5}},
      {"-", "5", {I, -5}},
      {"--", "-2147483648", {I, INT_MIN}},
      {"+", "3", {I, 0}},
      {"abs", "-3", {I, 0}},
      {"not", "0.5", {F, 0}},
      {"!", "0.0", {F, 1}},
      {"-", "2.5", {F, -2.5}},
      {"--", "-0.5", {F, 0.5}},
      {"+", "2.5", {F, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.a);
    ZxScalar a{ZxString(c.a)};
    ZxScalar result{ZxString("earlier")};
    ZxScalar::eval(c.op, a, result);
    check(result, c.e);
  }

  // With a text operand the operator does not matter: the result turns into a string and its
  // stored text is left alone. A fresh result therefore reads as empty, and one that held
  // "earlier" before becoming 12 reads "earlier" again.
  for (const char* op : {"not", "!", "--", "-", "?"}) {
    ZxScalar a{ZxString("abc")};
    ZxScalar fresh;
    ZxScalar::eval(op, a, fresh);
    EXPECT_EQ(fresh.kind(), S);
    EXPECT_EQ(bytes(fresh.stringvalue()), "");
    ZxScalar used{ZxString("earlier")};
    used.value("12");
    ZxScalar::eval(op, a, used);
    EXPECT_EQ(used.kind(), S);
    EXPECT_EQ(bytes(used.stringvalue()), "earlier");
  }
}

namespace {
// A resolver over fixed tables; names it does not hold stand for themselves.
class TableRef : public ZxReference {
 public:
  std::map<std::string, std::string> values;
  std::set<std::string> known;
  std::set<std::string> variables;
  // Optional log of the names asked for, in order. The vector belongs to the test and must outlive
  // every evaluation that uses this resolver.
  std::vector<std::string>* asked = nullptr;

  void value(const ZxString& name, ZxString& out) override {
    if (asked) asked->push_back(bytes(name));
    auto it = values.find(bytes(name));
    if (it == values.end()) {
      // Names outside the table go to the base class, which matters for "m" below: it stays a text
      // and makes its sum 0.
      ZxReference::value(name, out);
    } else {
      out = it->second;
    }
  }
  bool isknown(const ZxString& name) override { return known.count(bytes(name)) > 0; }
  bool isvariable(const ZxString& name) override { return variables.count(bytes(name)) > 0; }
};

// The callback receives a name and an output but no context, so it can report just through this
// shared vector. Tests clear it before each use.
std::vector<std::string> calls;
void recordValue(const ZxString& name, ZxString& out) {
  calls.push_back(bytes(name));
  // x yields a string that begins with a number, n yields an integer, and other names and literals
  // stand for themselves.
  if (bytes(name) == "x") {
    out = "2.5b";
  } else if (bytes(name) == "n") {
    out = "10";
  } else {
    out = name;
  }
}
unsigned char validIfShort(const ZxString& name) {
  return name.length() < 3;
}

// Copies the texts out, so a list of pointers can be compared with plain values, order and
// duplicates included.
std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.push_back(bytes(*l.get(i)));
  return out;
}
}  // namespace

TEST(ZxExpressionEval, NamesStandForThemselves) {
  struct Case {
    const char* text;
    Expect e;
  };
  // Quotes around an operand are removed while parsing, so 'linux, osx' reaches the operator as a
  // list of two items. In the last row the product is formed before max is applied: 2 * 7 = 14,
  // and 14 max 10 is 14; the other grouping would give 20.
  const Case cases[] = {
      {"1 + 2.5", {F, 3.5}},
      {"7 / 2", {I, 3}},
      {"-7 / 2", {I, -3}},
      {"-7 % 3", {I, -1}},
      {"7 / 2.0", {F, 3.5}},
      {"5 / 0", {I, 5}},
      {"5 % 0", {I, 0}},
      {"5.0 / 0", {F, 5}},
      {"1 << 33", {I, 2}},
      {"-8 >> 1", {I, -4}},
      {"3 < 4", {I, 1}},
      {"3 < 4.0", {F, 1}},
      {"2.5 & 1", {F, 0}},
      {"abc < abd", {I, 0}},
      {"abc == abc", {I, 1}},
      {"abc == 1", {I, 0}},
      {"linux in 'linux,osx'", {I, 1}},
      {"linux in 'linux, osx'", {I, 1}},
      {"mac in 'linux, osx'", {I, 0}},
      {"linux in linux,osx", {I, 1}},
      {"'a,b' has b", {I, 1}},
      {"2 in 2", {I, 1}},
      {"not 0", {I, 1}},
      {"! 3", {I, 0}},
      {"not 0.5", {F, 0}},
      {"- 2.5", {F, -2.5}},
      {"1 or abc", {I, 1}},
      {"0 and abc", {I, 0}},
      {"10 - 3 - 2", {I, 9}},  // operators of equal precedence group to the right
      {"2 * (3 + 4) max 10", {I, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZxExpression e;
    ASSERT_TRUE(e.parse(c.text, 0));
    ZxScalar result{ZxString("earlier")};
    e.eval(result);
    check(result, c.e);
  }

  ZxExpression prefix, postfix;
  // The second argument of parse() selects the notation: 0 for infix as above, 2 for prefix and 1
  // for postfix. Both forms keep the operand order, so they give 10 - 3 = 7 and not -7.
  ASSERT_TRUE(prefix.parse("- 10 3", 2));
  ASSERT_TRUE(postfix.parse("10 3 -", 1));
  ZxScalar r1, r2;
  prefix.eval(r1);
  postfix.eval(r2);
  check(r1, {I, 7});
  check(r2, {I, 7});
}

TEST(ZxExpressionEval, UnaryOnTextKeepsTheResultText) {
  ZxExpression e;
  ASSERT_TRUE(e.parse("not abc", 0));
  ZxScalar result{ZxString("earlier")};
  // Makes the result an integer while "earlier" stays stored in it. The expression hands this same
  // object to the operator, so the old text reappears as it does for ZxScalar alone.
  result.value("12");
  e.eval(result);
  EXPECT_EQ(result.kind(), S);
  EXPECT_EQ(bytes(result.stringvalue()), "earlier");
}

TEST(ZxExpressionEval, NodesWithoutOperandsLeaveTheResult) {
  ZxExpression empty;
  // The value 42 cannot come from any of these trees, so finding it afterwards shows that eval()
  // did not write. Callers must set a result beforehand if they need a default for an incomplete
  // expression.
  ZxScalar result(42);
  empty.eval(result);
  check(result, {I, 42});

  ZxExpression noLeft;
  // The return value of parse() is not checked, since what counts is the incomplete tree it leaves
  // behind.
  noLeft.parse("a +", 0);
  ASSERT_EQ(noLeft.a(), nullptr);
  noLeft.eval(result);
  check(result, {I, 42});

  // Two adjacent quotes make a leaf without a name: an empty node.
  ZxExpression quoted;
  quoted.parse("\"\"", 0);
  quoted.eval(result);
  check(result, {I, 42});
}

TEST(ZxExpressionEval, ResolutionOrderAndRightBeforeLeft) {
  calls.clear();
  ZxExpression e;
  ASSERT_TRUE(e.parse("x == 2.5", 0));
  e.valuereq(recordValue);
  ZxScalar result;
  e.eval(result);
  check(result, {I, 0});  // 2.5b against 2.500000
  // The right operand is resolved first, and the literal 2.5 goes through the callback just like a
  // name. A callback must therefore return texts it does not know unchanged.
  EXPECT_EQ(calls, (std::vector<std::string>{"2.5", "x"}));

  calls.clear();
  ZxExpression twice;
  ASSERT_TRUE(twice.parse("n + n * 2", 0));
  twice.valuereq(recordValue);
  twice.eval(result);
  // Each n is replaced by 10 and the product is formed first: 10 + 10 * 2 = 30.
  check(result, {I, 30});
  EXPECT_EQ(calls, (std::vector<std::string>{"2", "n", "n"}));  // every occurrence resolved

  // A fixed value beats the resolver, which beats the callback.
  std::vector<std::string> asked;
  auto* ref = new TableRef;
  ref->asked = &asked;
  ref->values["n"] = "4";
  calls.clear();
  ZxExpression both;
  ASSERT_TRUE(both.parse("n + m + k", 0));
  both.valuereq(recordValue);
  both.reference(ref);
  both.b()->b()->value("100");  // the leaf k
  both.eval(result);
  check(result, {I, 4});  // 4 + (m + 100), and a text plus a number is 0
  // With a resolver attached the callback is not consulted, not even for m, which the table does
  // not hold. The fixed value of k also keeps that name out of the resolver's log.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(asked, (std::vector<std::string>{"m", "n"}));
  asked.clear();
  // The table is changed after the first evaluation and the new value takes effect, so names are
  // resolved again on each eval(): 4 + (-1 + 100) = 103.
  ref->values["m"] = "-1";
  both.eval(result);
  check(result, {I, 103});
}

TEST(ZxExpressionValid, LeavesThatMatter) {
  struct Case {
    const char* text;
    bool valid;
  };
  // With the callback only names shorter than three bytes are valid.
  const Case cases[] = {
      {"ab", true},        {"abc", false},     {"ab + cd", true},        {"abc + cd", false},
      {"ab + cde", false}, {"not abc", false}, {"not ab", true},         {"-abc", false},
      {"a +", true},       {"abc +", false},   {"(a + b) * ccc", false}, {"in max x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZxExpression e;
    // The result of parse() is ignored because "a +" is a case on purpose: the operand it does
    // have is still checked. Operators are not names and are not checked, but "in" counts as a
    // name where an operand is expected, as in "in max x".
    e.parse(c.text, 0);
    EXPECT_TRUE(e.isvalid());  // nothing to ask: every leaf is valid
    e.validreq(validIfShort);
    EXPECT_EQ(e.isvalid(), c.valid);
  }
  EXPECT_TRUE(ZxExpression().isvalid());

  // The resolver beats the callback; a fixed value beats both.
  auto* ref = new TableRef;
  // xy is short enough for the callback but unknown to the resolver, so the expression is invalid
  // until xy gets a fixed value.
  ref->known = {"abc"};
  ZxExpression e;
  ASSERT_TRUE(e.parse("abc + xy", 0));
  e.validreq(validIfShort);
  e.reference(ref);
  EXPECT_FALSE(e.isvalid());
  e.b()->value("1");
  EXPECT_TRUE(e.isvalid());
}

TEST(ZxExpressionVariables, RightBeforeLeftWithDuplicates) {
  auto* ref = new TableRef;
  ref->variables = {"x", "y"};
  ZxExpression e;
  ASSERT_TRUE(e.parse("x + 5 > y", 0));
  e.reference(ref);
  ZxStringList names;
  // The entry is there beforehand to show that variables() appends to the list and does not clear
  // it.
  names.append(new ZxString("kept"));
  e.variables(names);
  EXPECT_EQ(items(names), (std::vector<std::string>{"kept", "y", "x"}));

  // Literals are put to the resolver as well. Once it calls 5 a variable, the walk through (x + 5)
  // > y, right side first, reports y, 5, x.
  ref->variables.insert("5");
  ZxStringList all;
  e.variables(all);
  EXPECT_EQ(items(all), (std::vector<std::string>{"y", "5", "x"}));

  ZxExpression literal;
  ASSERT_TRUE(literal.parse("not x or x", 0));
  // This resolver knows no variables, so nothing is reported even though x occurs twice.
  literal.reference(new TableRef);
  ZxStringList none;
  literal.variables(none);
  EXPECT_EQ(none.length(), 0);

  ZxExpression dup;
  ASSERT_TRUE(dup.parse("not x or x", 0));
  auto* ref2 = new TableRef;
  ref2->variables = {"x"};
  dup.reference(ref2);
  ZxStringList twice;
  dup.variables(twice);
  // Each occurrence adds an entry, so a caller that wants distinct names has to remove the
  // duplicates itself.
  EXPECT_EQ(items(twice), (std::vector<std::string>{"x", "x"}));

  ZxExpression bare;
  ASSERT_TRUE(bare.parse("x + y", 0));
  ZxStringList nothing;
  bare.variables(nothing);
  // Without a resolver there is nothing to say which names are variables, and the list stays
  // empty.
  EXPECT_EQ(nothing.length(), 0);
}
