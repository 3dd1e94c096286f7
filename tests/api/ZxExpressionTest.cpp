/*
 * Follows ZxExpression from text to tree and on to its use. A tokenizer cuts the text, precedence
 * ranks the operators, and the parsers build nodes with a left child a and a right child b; shape
 * prints the result so that tables can state the expected tree. Later tests cover what the nodes
 * of a tree share, namely the two callbacks and a counted ZxReference, which have to reach nodes
 * made during parsing as well as those already there. The last ones set the depth limit and show
 * that a packed expression carries none of its tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxExpression.h"
#include "ZxExpressionList.h"
#include "ZxReference.h"

namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

// Copies by length, which keeps the zero byte in one of the tokenizer rows.
Strings items(const ZxStringList& l) {
  Strings out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}

// Passes the length explicitly; building from a plain C string would stop at the first zero byte.
ZxString bytes(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

// The tree as nested lists: a leaf is its name, any other node (op a b) with "_" for a null
// operand and "<>" for an empty node.
std::string shape(const ZxExpression* e) {
  // The leaf test comes before the empty test, and the empty test also asks for a missing
  // operator, so a half-built node such as "(+ _ _)" still prints with its operator.
  if (!e) return "_";
  if (e->isleaf()) return std::string(e->name().value(), e->name().length());
  if (e->isempty() && e->op().length() == 0) return "<>";
  return "(" + std::string(e->op().value()) + " " + shape(e->a()) + " " + shape(e->b()) + ")";
}

// The tree is compared even when the parse is expected to fail, because a failed parse can still
// leave something in the root.
struct ParseCase {
  const char* text;
  bool ok;
  const char* tree;
};

// Each row gets a new root, so a tree left by one failed parse cannot show up in the next. The
// kind is the notation number handed to parse.
void checkParses(int kind, const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    ZxExpression root;
    EXPECT_EQ(root.parse(c.text, kind), c.ok) << c.text;
    EXPECT_EQ(shape(&root), c.tree) << c.text;
  }
}

// Resolver that records when it is freed.
struct CountingRef : ZxReference {
  // The counter belongs to the test and outlives the resolver, so a deletion can still be seen
  // after the object is gone.
  explicit CountingRef(int* freed) : freed(freed) {}
  ~CountingRef() override { ++*freed; }
  bool isknown(const ZxString&) override { return true; }
  bool isvariable(const ZxString&) override { return false; }
  int* freed;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// ---- tokenizers

TEST(ZxExpressionTokenize, Table) {
  // Two-character operators are taken first, so "<<< =" gives "<<", "<" and "=". Quotes are
  // dropped, a backslash lets the next quote or backslash through, and an unclosed quote runs to
  // the end. "%" does not split a word: "x%y" is one token and "x % y" three. "=~" is not joined,
  // so "a=~b" ends in the name "~b".
  struct Case {
    std::string text;
    Strings tokens;
  } cases[] = {
      {"host.memory>=512", {"host.memory", ">=", "512"}},
      {"(a+b)*c/d-e:f?g",
       {"(", "a", "+", "b", ")", "*", "c", "/", "d", "-", "e", ":", "f", "?", "g"}},
      {"a<=b a=<b a><b a<<2 a>>2 a<>b a==b",
       {"a", "<=", "b",  "a", "=<", "b",  "a", "><", "b",  "a", "<<",
        "2", "a",  ">>", "2", "a",  "<>", "b", "a",  "==", "b"}},
      {"<<< =", {"<<", "<", "="}},
      {"!a != b !!", {"!", "a", "!=", "b", "!", "!"}},
      {"a&&b&c||d|e", {"a", "&&", "b", "&", "c", "||", "d", "|", "e"}},
      {"a,b", {"a,b"}},
      {"x % y x%y x;y ^", {"x", "%", "y", "x%y", "x;y", "^"}},
      {"a=~b", {"a", "=", "~b"}},
      {"'it\\'s'", {"it's"}},
      {"\"\" x", {"", "x"}},
      {"'a \"b\" c'", {"a \"b\" c"}},
      {"'abc", {"abc"}},
      {"'ab\\", {"ab\\"}},
      {"\"a\\\\b\"", {"a\\b"}},
      {"name'quoted'rest", {"name", "quoted", "rest"}},
      {" \t\r\na \n ", {"a"}},
      {"a\fb\vc", {"a\fb\vc"}},
      {std::string("a\0b c", 5), {std::string("a\0b", 3), "c"}},
      {"\xc3\xa9t\xc3\xa9+1", {"\xc3\xa9t\xc3\xa9", "+", "1"}},
      {"a{b}+c", {"a{b}", "+", "c"}},
      {"a=!b", {"a", "=", "!", "b"}},
      {"a<", {"a", "<"}},
      {"x|&!", {"x", "|", "&", "!"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    ZxStringList l;
    ZxExpression::tokenize(bytes(c.text), l);
    EXPECT_EQ(items(l), c.tokens) << c.text;
  }
}

// None of the three tokenizers clears the list, so a caller can collect several texts in one list
// and has to pass an empty one to get just its own tokens.
TEST(ZxExpressionTokenize, AppendsToTheList) {
  ZxStringList l;
  l.append(new ZxString("kept"));
  ZxExpression::tokenize("a+b", l);
  ZxExpression::callbacktokenize("c", l);
  ZxExpression::valuetokenize("d", l);
  EXPECT_EQ(items(l), (Strings{"kept", "a", "+", "b", "c", "d"}));
}

// Whitespace, parentheses and quotes are what cut the text here. Operators stay inside words, so
// "a+b<=c,d" is a single token, and an operator such as "and" has to be set off by blanks.
TEST(ZxExpressionTokenize, CallbackTable) {
  struct Case {
    const char* text;
    Strings tokens;
  } cases[] = {
      {"done(job1) and 'a b'", {"done", "(", "job1", ")", "and", "a b"}},
      {"a+b<=c,d", {"a+b<=c,d"}},
      {"x\"y z\"w", {"x", "y z", "w"}},
      {"'it\\'s'", {"it's"}},
      {"((a))", {"(", "(", "a", ")", ")"}},
      {"a{b},c;d", {"a{b},c;d"}},
      {"f('') 'open", {"f", "(", "", ")", "open"}},
      {"a\tb\rc\nd", {"a", "b", "c", "d"}},
      {"\t\r\n", {}},
  };
  for (const Case& c : cases) {
    ZxStringList l;
    ZxExpression::callbacktokenize(c.text, l);
    EXPECT_EQ(items(l), c.tokens) << c.text;
  }
}

// A brace at the start of a token opens a group that loses its outer pair and keeps the inner
// ones, so "{{a}}" gives "{a}". Inside a word a brace is an ordinary character, as in "a{b}". A
// comma likewise is a token at the start of one and part of the word elsewhere, which is why "a,b
// ,c" gives "a,b", "," and "c".
TEST(ZxExpressionTokenize, ValueTable) {
  struct Case {
    const char* text;
    Strings tokens;
  } cases[] = {
      {"{a {b} c}, (x)", {"a {b} c", ",", "(", "x", ")"}},
      {"a,b ,c", {"a,b", ",", "c"}},
      {"a{b} c", {"a{b}", "c"}},
      {"{unclosed {x", {"unclosed {x"}},
      {"{}", {""}},
      {"'q r' \"s\"", {"q r", "s"}},
      {"{a'b}", {"a'b"}},
      {"f(x)", {"f", "(", "x", ")"}},
      {"{{a}}{b}", {"{a}", "b"}},
      {",,", {",", ","}},
      {"a}b c) d", {"a}b", "c", ")", "d"}},
      {"'a'{b}c", {"a", "b", "c"}},
      {"x\t'y", {"x", "y"}},
  };
  for (const Case& c : cases) {
    ZxStringList l;
    ZxExpression::valuetokenize(c.text, l);
    EXPECT_EQ(items(l), c.tokens) << c.text;
  }
}

// ---- precedence and operators

TEST(ZxExpressionPrecedence, Table) {
  // A higher level binds tighter. Text that is not listed falls to level 1, which is also where
  // min, max and ":" sit, so a result of 1 does not show that a token is an operator. The shifts
  // rank below the comparisons, and "and" and "or" share a level.
  struct Case {
    int level;
    Strings tokens;
  } cases[] = {
      {1024, {",", ";"}},
      {256, {"(", ")"}},
      {128, {"--", "!", "not"}},
      {64, {"/", "*", "div", "mul", "%", "mod"}},
      {32, {"+", "-", "add", "sub"}},
      {16, {"&", "|", "^", "xor"}},
      {8,
       {"=", "==", "eq", "<>", "=~", "!=", "ne", "<", "lt", ">", "gt", "<=", "le", ">=", "ge", "in",
        "has"}},
      {4, {"&&", "and", "||", "or"}},
      {2, {"<<", ">>", "rs", "ls"}},
      {1, {"min", "max", ":", "?", "x", "", "NOT", "=<"}},
  };
  for (const Case& c : cases)
    for (const std::string& t : c.tokens)
      EXPECT_EQ(ZxExpression::precedence(t.c_str()), c.level) << t;
}

// Membership here and a level in precedence are separate matters: "--", "," and the parentheses
// have a level but are not operators. Case counts, so "AND" is a name.
TEST(ZxExpressionPrecedence, OperatorSetHasExactlyTheFortyFive) {
  const Strings ops = {"+",   "add", "-",  "sub", "*",   "mul", "/",   "div", "%",
                       "mod", "&",   "|",  "^",   "xor", "<<",  "ls",  ">>",  "rs",
                       "=",   "==",  "eq", "!=",  "ne",  "<>",  "<",   "lt",  ">",
                       "gt",  "<=",  "le", ">=",  "ge",  "=~",  "in",  "has", "&&",
                       "and", "||",  "or", "!",   "not", "min", "max", ";",   ":"};
  // Keeps the list itself honest: an entry dropped or added by mistake fails here before the loop
  // runs.
  EXPECT_EQ(ops.size(), 45u);
  for (const std::string& o : ops) EXPECT_TRUE(ZxExpression::isoperator(o.c_str())) << o;
  for (const char* o : {"--", "?", ",", "(", ")", "", "AND", "=<", "><", "~"})
    EXPECT_FALSE(ZxExpression::isoperator(o)) << o;
  // "--" is unary without being in the operator set; it is the mark the infix parser puts in place
  // of a minus that has no left operand.
  for (const char* o : {"not", "!", "--"}) EXPECT_TRUE(ZxExpression::isunary(o));
  for (const char* o : {"-", "+", "and", ""}) EXPECT_FALSE(ZxExpression::isunary(o));
}

// ---- parsers

TEST(ZxExpressionParse, InfixGrouping) {
  // Operators of one level group to the right, so "10 - 3 - 2" is 10 - (3 - 2) and "a and b or c"
  // is a and (b or c). With shifts below comparisons, "a << 2 == 8" shifts by the result of 2 ==
  // 8. A unary operator keeps its operand in b and leaves a null. "a,b,c" stays one leaf because
  // the tokenizer does not cut at commas.
  checkParses(0, {
                     {"a + b * c", true, "(+ a (* b c))"},
                     {"(a + b) * c", true, "(* (+ a b) c)"},
                     {"not a == b", true, "(== (not _ a) b)"},
                     {"a & 1 == 1", true, "(== (& a 1) 1)"},
                     {"a << 2 == 8", true, "(<< a (== 2 8))"},
                     {"a + b max c", true, "(max (+ a b) c)"},
                     {"10 - 3 - 2", true, "(- 10 (- 3 2))"},
                     {"10 - 3 + 2", true, "(- 10 (+ 3 2))"},
                     {"8 / 4 / 2", true, "(/ 8 (/ 4 2))"},
                     {"a and b or c", true, "(and a (or b c))"},
                     {"not not a", true, "(not _ (not _ a))"},
                     {"! a", true, "(! _ a)"},
                     {"x in a,b,c", true, "(in x a,b,c)"},
                     {"host.memory>=512 and os == 'linux'", true,
                      "(and (>= host.memory 512) (== os linux))"},
                 });
}

// A minus where an operand is expected becomes "--", at level 128. It therefore binds before "*"
// at 64, and "-a * b" negates a first.
TEST(ZxExpressionParse, InfixUnaryMinus) {
  checkParses(0, {
                     {"-a * b", true, "(* (-- _ a) b)"},
                     {"a * -b", true, "(* a (-- _ b))"},
                     {"a - -b", true, "(- a (-- _ b))"},
                     {"(-a)", true, "(-- _ a)"},
                 });
  // The parser rewrites the caller's token in place.
  ZxStringList tokens;
  // Runs the two steps of parse separately, so the token list can be looked at after the parser
  // has changed it.
  ZxExpression::tokenize("a - -b", tokens);
  ZxExpression root;
  EXPECT_TRUE(root._parse(tokens, 0));
  EXPECT_EQ(items(tokens), (Strings{"a", "-", "--", "b"}));
}

// Where an operand is due, a binary operator's word is taken as a name, so "in == max" compares
// two names.
TEST(ZxExpressionParse, InfixOperatorsInOperandPlaceAreNames) {
  checkParses(0, {
                     {"in == max", true, "(== in max)"},
                     {"and", true, "and"},
                     {"-- x", true, "(-- _ (-- _ x))"},  // two minus tokens
                 });
  // A "--" token already in the list is an operand.
  ZxStringList tokens;
  // The list is filled by hand because tokenize would cut this text into two single minus tokens.
  // With "--" taken as an operand, "x" is a second operand with nothing joining them, so the parse
  // fails and the root holds the first.
  tokens.append(new ZxString("--"));
  tokens.append(new ZxString("x"));
  ZxExpression root;
  EXPECT_FALSE(root._parse(tokens, 0));
  EXPECT_EQ(shape(&root), "--");
}

// A false result comes from operands left unjoined, and the root then holds the first one. In "x
// in a, b,c" the blank splits the list into "a," and "b,c", which is one operand too many.
// Unbalanced parentheses do not fail: an open one stays as a node above the rest, and a stray
// closing one just groups what stands before it. An operator short of an operand fills b first, so
// "a +" has its a null.
TEST(ZxExpressionParse, InfixFailuresAndOddShapes) {
  checkParses(0, {
                     {"a b", false, "a"},
                     {"x in a, b,c", false, "x"},
                     {"a ? b : c", false, "a"},
                     {"( a + b", true, "(( _ (+ a b))"},
                     {"a + b )", true, "(+ a b)"},
                     {"a + b ) * c", true, "(* (+ a b) c)"},
                     {"a +", true, "(+ _ a)"},
                     {"a == \"\"", true, "(== a <>)"},
                 });
}

// Text without tokens returns false as well but leaves the root untouched, unlike the failures
// above that overwrite it. It holds for all three notations.
TEST(ZxExpressionParse, NothingToParseLeavesTheRootAlone) {
  for (const char* text : {"", " \t\r\n"}) {
    for (int kind : {0, 1, 2}) {
      ZxExpression root;
      root.name("kept");
      EXPECT_FALSE(root.parse(text, kind));
      EXPECT_EQ(shape(&root), "kept");
    }
  }
}

// A binary operator takes its first operand into a, so the incomplete "+ 1" is "(+ 1 _)" and
// returns false, with the partial tree left in the root. Minus is not turned into a sign in this
// notation: "-- a" is two binary operators, each short of an operand.
TEST(ZxExpressionParse, Prefix) {
  checkParses(2, {
                     {"- 10 3", true, "(- 10 3)"},
                     {"not x", true, "(not _ x)"},
                     {"+ * a b c", true, "(+ (* a b) c)"},
                     {"and == a 1 ! b", true, "(and (== a 1) (! _ b))"},
                     {"+ 1", false, "(+ 1 _)"},
                     {"+", false, "(+ _ _)"},
                     {"( a", false, "a"},  // the bottom tree is the first pushed
                     {"-- a", false, "(- (- a _) _)"},
                 });
}

// An operator takes the operands just before it, the nearest one into b, so "1 +" has its gap in a
// where the prefix form has it in b. "a b c +" leaves two trees, and the root takes the first,
// "a".
TEST(ZxExpressionParse, Postfix) {
  checkParses(1, {
                     {"10 3 -", true, "(- 10 3)"},
                     {"x not", true, "(not _ x)"},
                     {"a b + c *", true, "(* (+ a b) c)"},
                     {"a 1 == b ! and", true, "(and (== a 1) (! _ b))"},
                     {"1 +", false, "(+ _ 1)"},
                     {"a b c +", false, "a"},
                 });
}

// 1 selects postfix and 2 prefix. The infix parser handles 0 and also a number outside the three,
// here 7.
TEST(ZxExpressionParse, KindSelectsTheNotation) {
  ZxExpression post, pre, in;
  EXPECT_TRUE(post.parse("a b -", 1));
  EXPECT_TRUE(pre.parse("- a b", 2));
  EXPECT_TRUE(in.parse("a - b", 7));
  EXPECT_EQ(shape(&post), "(- a b)");
  EXPECT_EQ(shape(&pre), "(- a b)");
  EXPECT_EQ(shape(&in), "(- a b)");
}

TEST(ZxExpressionParse, CallbackAndValueParsers) {
  ZxExpression cb;
  cb.callbackparse("done(a) and (b or c)");
  EXPECT_EQ(shape(&cb), "done");  // "done" and the "(a)" group are two trees

  // The quoted text is one leaf; shape prints it without quotes, so "(and a x y)" is a node with
  // two operands.
  ZxExpression cb2;
  cb2.callbackparse("a and 'x y'");
  EXPECT_EQ(shape(&cb2), "(and a x y)");

  // The brace group arrives as a single token, so the whole list "linux osx" is the left operand
  // of has.
  ZxExpression v;
  v.valueparse("{linux osx} has os");
  EXPECT_EQ(shape(&v), "(has linux osx os)");
}

// The second text is a single name, so the first tree's operator and children have to go. Had they
// stayed, the root would not count as a leaf.
TEST(ZxExpressionParse, ReparsingReplacesTheTree) {
  ZxExpression root;
  EXPECT_TRUE(root.parse("a + b * c", 0));
  EXPECT_TRUE(root.parse("x", 0));
  EXPECT_EQ(shape(&root), "x");
  EXPECT_EQ(root.a(), nullptr);
  EXPECT_EQ(root.b(), nullptr);
  EXPECT_EQ(root.op().length(), 0);
}

// Each level adds two blanks to the starting indent. A missing child prints nothing, so "+ 1" in
// prefix and "1 +" in postfix look the same here although their gaps are on different sides.
TEST(ZxExpressionDisplay, PrintsOneLinePerNode) {
  struct Case {
    const char* text;
    int kind;
    int indent;
    const char* out;
  } cases[] = {
      {"a + b * c", 0, 0, "+\n  a\n  *\n    b\n    c\n"},
      {"not a == b", 0, 2, "  ==\n    not\n      a\n    b\n"},
      {"+ 1", 2, 0, "+\n  1\n"},
      {"1 +", 1, 0, "+\n  1\n"},
      {"( a", 0, 0, "(\n  a\n"},
      {"leaf", 0, 1, " leaf\n"},
  };
  for (const Case& c : cases) {
    ZxExpression root;
    // The result is not checked because some rows are incomplete texts that return false yet leave
    // a tree to print.
    root.parse(c.text, c.kind);
    testing::internal::CaptureStdout();
    root.display(c.indent);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.text;
  }
}

// ---- callbacks and the shared reference

namespace {
// This and validOf exist so that their addresses can be compared on the nodes.
void valueOf(const ZxString& name, ZxString& out) {
  out = name;
}
unsigned char validOf(const ZxString&) {
  return 1;
}

// Visits a node before its children and recurses on both sides, which suits the small trees it is
// used on.
template <class F>
void each(const ZxExpression* e, F f) {
  if (!e) return;
  f(e);
  each(e->a(), f);
  each(e->b(), f);
}
}  // namespace

// The callbacks are set before parsing, so the nodes the parser makes have to take them from the
// root. "a + b * not c" makes six: three names, "not", "*" and "+".
TEST(ZxExpressionCallbacks, ParsedNodesTakeTheRootsCallbacks) {
  ZxExpression root;
  root.valuereq(valueOf);
  root.validreq(validOf);
  ASSERT_TRUE(root.parse("a + b * not c", 0));
  int nodes = 0;
  each(&root, [&](const ZxExpression* e) {
    ++nodes;
    EXPECT_EQ(e->valuecallback(), &valueOf);
    EXPECT_EQ(e->validcallback(), &validOf);
  });
  EXPECT_EQ(nodes, 6);

  // Setting a callback on the root after parsing reaches the whole tree, and null clears it there.
  root.valuereq(nullptr);
  each(&root, [](const ZxExpression* e) { EXPECT_EQ(e->valuecallback(), nullptr); });
}

// The inner block ends the root's life before the counter is read. The resolver is made with new
// because the last node to let go of it causes it to be freed. Three holders remain after parsing:
// "+", a and b.
TEST(ZxExpressionReference, CountedPerNodeAndFreedWithTheTree) {
  int freed = 0;
  {
    ZxExpression root;
    CountingRef* ref = new CountingRef(&freed);
    root.reference(ref);
    EXPECT_EQ(ref->count(), 1);
    ASSERT_TRUE(root.parse("a + b", 0));
    EXPECT_EQ(ref->count(), 3);  // the bottom tree's node went away; the root kept its count
    each(&root, [&](const ZxExpression* e) { EXPECT_EQ(e->reference(), ref); });
  }
  EXPECT_EQ(freed, 1);
}

// The tree has five nodes: "*", a, "-", b and c. Setting the same resolver again must not add to
// the count, or it would not fall back to zero and the resolver would stay allocated.
TEST(ZxExpressionReference, SetAfterParsingOnEveryNode) {
  int freed = 0;
  {
    ZxExpression root;
    ASSERT_TRUE(root.parse("a * (b - c)", 0));
    CountingRef* ref = new CountingRef(&freed);
    root.reference(ref);
    EXPECT_EQ(ref->count(), 5);
    root.reference(ref);  // again: still one count per node
    EXPECT_EQ(ref->count(), 5);

    int freed2 = 0;
    CountingRef* other = new CountingRef(&freed2);
    root.reference(other);  // the first resolver is let go
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(other->count(), 5);
    // freed2 is declared after root and so goes out of scope first. Clearing the resolver here
    // lets it be freed while its counter still exists.
    root.reference(nullptr);
    EXPECT_EQ(freed2, 1);
  }
}

// The count belongs to the holders of one object, so a copy starts at 0 even though its source
// stands at 1. The base value replaces what the output string held with the name it was asked for.
TEST(ZxExpressionReference, BaseValueHandsTheNameBackAndCountIsNotCopied) {
  int freed = 0;
  CountingRef ref(&freed);
  ZxString out = "old";
  ref.value("frame", out);
  EXPECT_STREQ(out.value(), "frame");
  ref.increment();
  ref.increment();
  ref.decrement();
  EXPECT_EQ(ref.count(), 1);
  CountingRef copy(ref);
  EXPECT_EQ(copy.count(), 0);
  copy.increment();
  copy = ref;
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(ref.type(), zxtype::ZxReference);
  EXPECT_STREQ(ref.typeXML().value(), "reference");
}

// ---- bounds on hostile text

TEST(ZxExpressionBounds, DepthUpToTheLimitParses) {
  // One node per "not" plus the leaf gives exactly maxDepth nodes. The loop goes down through b
  // because that is where a unary operator keeps its operand.
  ZxExpression root;
  EXPECT_TRUE(root.parse((repeat("not ", ZxExpression::maxDepth - 1) + "a").c_str(), 0));
  int depth = 0;
  for (const ZxExpression* e = &root; e; e = e->b()) ++depth;
  EXPECT_EQ(depth, ZxExpression::maxDepth);
}

// The first row is one level over the limit: maxDepth operators and a leaf. "a - " repeated gets
// as deep, because equal operators group to the right. The rest go far beyond it through open
// parentheses and through prefix and postfix chains. In contrast to a syntax failure, a refusal
// for depth leaves the root's name as it was.
TEST(ZxExpressionBounds, DeeperTextIsRefusedAndTheRootKept) {
  const int n = ZxExpression::maxDepth;
  struct Case {
    std::string text;
    int kind;
  } cases[] = {
      {repeat("not ", n) + "a", 0},       {repeat("a - ", n) + "a", 0},
      {repeat("(", 200000) + "a", 0},     {repeat("( a + ", 5000) + "b", 0},
      {repeat("- ", 100000) + "a", 0},    {repeat("not ", 100000) + "a", 2},
      {"a " + repeat("not ", 100000), 1}, {"a " + repeat("b + ", 100000), 1},
  };
  for (const Case& c : cases) {
    ZxExpression root;
    root.name("kept");
    EXPECT_FALSE(root.parse(bytes(c.text), c.kind)) << c.text.substr(0, 20);
    EXPECT_EQ(shape(&root), "kept");
  }
}

TEST(ZxExpressionBounds, LongShallowTextParses) {
  // 65536 operands, nested only logarithmically deep.
  std::string text = "a";
  // Each round doubles the operands and adds one "*" on top, so 16 rounds give 2^16 names under 16
  // levels of operators. The limit is on depth, and the length of the text does not count against
  // it.
  for (int i = 0; i < 16; ++i) text = "(" + text + ") * (" + text + ")";
  ZxExpression root;
  EXPECT_TRUE(root.parse(bytes(text), 0));
}

TEST(ZxExpressionBounds, HandBuiltDeepTreeIsFreedAndWalked) {
  int freed = 0;
  {
    ZxExpression root;
    ZxExpression* at = &root;
    // Building by hand gets past the parser's limit. With 200000 operators above one leaf, handing
    // out the resolver and callback and freeing the tree all have to cope with a depth at which
    // one stack frame per node could exhaust the stack.
    for (int i = 0; i < 200000; ++i) {
      at->op("not");
      at->b(new ZxExpression);
      at = at->b();
    }
    at->name("x");
    root.reference(new CountingRef(&freed));
    root.valuereq(valueOf);
    // 200000 "not" nodes and the leaf each hold one count.
    EXPECT_EQ(root.reference()->count(), 200001);
  }
  EXPECT_EQ(freed, 1);
}

// ---- packing

TEST(ZxExpressionPack, TreesTravelAsEmptyRecords) {
  // The expression holds a real tree, yet its packed size is 0: names, operators and children stay
  // behind.
  ZxExpression e;
  ASSERT_TRUE(e.parse("a + b", 0));
  e._package();
  EXPECT_EQ(e.packSize(), 0);
  EXPECT_EQ(e.type(), zxtype::ZxExpression);
  EXPECT_STREQ(e.typeXML().value(), "expression");

  ZxExpressionList list;
  list.append(new ZxExpression);
  list.append(new ZxExpression);
  // Giving the second entry a name shows that its record comes out identical to that of the empty
  // first one.
  ASSERT_TRUE(list.get(1)->parse("x", 0));
  list._package();
  // Eight bytes lead up to and include the count, then come twelve per expression: 8 + 2 * 12 = 32
  // in all.
  const Bytes expect = {0, 1,  0, 1, 0, 0, 0, 2,                // count 2
                        0, 10, 0, 4, 0, 0, 0, 65, 0, 0, 0, 0,   // empty expression
                        0, 10, 0, 4, 0, 0, 0, 65, 0, 0, 0, 0};  // empty expression
  ASSERT_EQ(list.packSize(), static_cast<int>(expect.size()));
  EXPECT_EQ(Bytes(list.packContents(), list.packContents() + list.packSize()), expect);
  EXPECT_EQ(list.type(), zxtype::ZxExpressionList);
  EXPECT_STREQ(list.typeXML().value(), "expression_list");

  ZxExpressionList back;
  // A result of 0 means the bytes were accepted. The list gets its two entries back, so the length
  // survives although the trees do not.
  ASSERT_EQ(
      back._unpack(reinterpret_cast<const char*>(expect.data()), static_cast<int>(expect.size())),
      0);
  ASSERT_EQ(back.length(), 2);
  EXPECT_TRUE(back.get(0)->isempty());
}
