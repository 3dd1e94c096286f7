/*
 * Checks the C++ tree record: its compact writer, its lenient reader, child editing, copying and
 * the printed display. Most tests build a tree from text or from new nodes, act on it, and compare
 * the compact text that comes out. Reading is tested through expand, which takes a whole text, and
 * through _expand, which starts at a position and moves it past the node read. Reading appends to
 * what a package already holds, so cases that need a clean result use a fresh object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ZxPackage.h"
#include "ZxStringList.h"

namespace {
// Uses the stored length rather than the terminator, so texts with NUL bytes compare in full.
std::string bytes(const ZxString& s) {
  return std::string(s.value(), s.length());
}

ZxString zs(const std::string& s) {
  return ZxString(s.data(), static_cast<int>(s.size()));
}

// Structural equality: names, values and children in order.
bool same(const ZxPackage& x, const ZxPackage& y) {
  // The child counts must match before the loop starts, otherwise get(i) could return null for the
  // shorter side and be dereferenced.
  if (x.name() != y.name() || x.value() != y.value() || x.length() != y.length()) return false;
  for (int i = 0; i < x.length(); ++i)
    if (!same(*x.get(i), *y.get(i))) return false;
  return true;
}

// hash {a = 1, b = {c = (x)}}
ZxPackage* sample() {
  // Pushing a node hands it to the parent, so the caller deletes only the returned root. Pushing
  // plain text, as for "x", adds a nameless child with that value.
  auto* root = new ZxPackage;
  root->push(new ZxPackage("a", "1"));
  auto* b = new ZxPackage("b", "");
  auto* c = new ZxPackage("c", "");
  c->push("x");
  b->push(c);
  root->push(b);
  return root;
}
}  // namespace

TEST(ZxPackageCompact, WritesTheDocumentedTexts) {
  // The equals sign is written even when name and value are both empty, because it is what ends
  // the name on reading.
  EXPECT_EQ(bytes(ZxPackage().compact()), "(=)");

  ZxPackage hash;
  hash.push(new ZxPackage("a", "1"));
  hash.push(new ZxPackage("b", "2"));
  EXPECT_EQ(bytes(hash.compact()), "(=(a=1)(b=2))");

  ZxPackage array;
  array.push("x");
  array.push("y");
  EXPECT_EQ(bytes(array.compact()), "(=(=x)(=y))");

  EXPECT_EQ(bytes(ZxPackage("a=b", "(1)").compact()), "(a\\=b=\\(1\\))");
  EXPECT_EQ(bytes(ZxPackage("\\", "x y\n").compact()), "(\\\\=x y\n)");

  std::unique_ptr<ZxPackage> s(sample());
  EXPECT_EQ(bytes(s->compact()), "(=(a=1)(b=(c=(=x))))");
}

TEST(ZxPackageCompact, FilterEscapesOnlyTheFourSpecialBytes) {
  ZxPackage p;
  // Lengths are given because the text contains a NUL. The 14 input bytes include four special
  // ones, each of which gains a backslash, giving 18; the NUL and 0xff pass unchanged.
  EXPECT_EQ(bytes(p._filter(zs(std::string("a(b)c=d\\e f\0g\xff", 14)))),
            std::string("a\\(b\\)c\\=d\\\\e f\0g\xff", 18));
  EXPECT_EQ(bytes(p._filter("")), "");
}

TEST(ZxPackageExpand, LenientReaderTable) {
  struct Case {
    std::string text;
    bool ok;
    std::string compact;  // of the node read; "(=)" when nothing was read
    int position;         // where _expand leaves the position
  };
  const Case cases[] = {
      {"(=)", true, "(=)", 3},
      {"", false, "(=)", 0},
      {" (a=b)", false, "(=)", 0},
      {"x", false, "(=)", 0},
      {"(a=b", true, "(a=b)", 4},   // missing close at the end is accepted
      {"(a)", true, "(a\\)=)", 3},  // only "=" ends a name
      {"(a", true, "(a=)", 2},      // end of text ends name and node
      {"(=(a=1) (b=2))", true, "(=(a=1)(b=2))", 14},
      {"(x=a=b)", true, "(x=a\\=b)", 7},  // "=" belongs to the value
      {"(n=\\q)", true, "(n=q)", 6},      // backslash before an ordinary byte is dropped
      {"(n\\=m=v\\))", true, "(n\\=m=v\\))", 10},
      {"(a\\", true, "(a=)", 3},        // trailing backslash dropped
      {"(a=b)rest", true, "(a=b)", 5},  // reading stops after the node
      {"(=x(a=1)zz(b=2))", true, "(=x(a=1)(b=2))", 16},
      {"(=(a=1)", true, "(=(a=1))", 7},
      {"(=(a=(b=(c=", true, "(=(a=(b=(c=))))", 11},
      {"((=)", true, "(\\(=)", 4},  // "(" inside a name is plain
  };
  // Both readers run on each text and must agree on success and on the tree. On failure the
  // position stays at 0. For "(a)" the name runs through the closing parenthesis to the end at 3,
  // so it is "a)" and compacts with an escape.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZxPackage p;
    int position = 0;
    EXPECT_EQ(p._expand(zs(c.text), position), c.ok);
    EXPECT_EQ(bytes(p.compact()), c.compact);
    EXPECT_EQ(position, c.position);

    // A second package is needed because another read into p would append to its texts and
    // children.
    ZxPackage q;
    EXPECT_EQ(q.expand(zs(c.text)), c.ok);
    EXPECT_TRUE(same(p, q));
  }
}

TEST(ZxPackageExpand, ReadsFromAGivenPositionAndAppends) {
  ZxString text("(a=1)(b=2)");
  // The first node fills positions 0 to 4, so 5 is the opening parenthesis of (b=2) and a
  // successful read ends at 10, the length of the text.
  int position = 5;
  ZxPackage p("x", "y");
  p.push("old");
  ASSERT_TRUE(p._expand(text, position));
  EXPECT_EQ(position, 10);
  // Reading adds to existing texts instead of replacing them: "x" plus "b", and "y" plus "2".
  EXPECT_EQ(bytes(p.name()), "xb");
  EXPECT_EQ(bytes(p.value()), "y2");

  // Both texts of this node are empty, so it only adds a child, which goes behind "old".
  ASSERT_TRUE(p.expand("(=(c=3))"));
  ASSERT_EQ(p.length(), 2);
  EXPECT_EQ(bytes(p.get(0)->value()), "old");
  EXPECT_EQ(bytes(p.get(1)->name()), "c");

  // A start at the end of the text or before its beginning is refused, and the caller's position
  // is left as it was.
  position = 10;
  EXPECT_FALSE(p._expand(text, position));
  EXPECT_EQ(position, 10);
  position = -3;
  EXPECT_FALSE(p._expand(text, position));
  EXPECT_EQ(position, -3);
}

TEST(ZxPackageExpand, NameAndValueSteps) {
  ZxString text("(k\\(=v=w\\)(x=1))");
  ZxPackage p;
  int position = 0;
  // Starts on the opening parenthesis, which does not become part of the name, and stops on the
  // bare equals sign at 4. The escaped parenthesis at 3 is taken as a plain byte.
  p._expand_name(text, position);
  EXPECT_EQ(bytes(p.name()), "k(");
  EXPECT_EQ(position, 4);
  // The caller steps over the equals sign; the value step then reads from 5 and stops on the bare
  // parenthesis at 10 that opens the child.
  ++position;
  p._expand_value(text, position);
  EXPECT_EQ(bytes(p.value()), "v=w)");
  EXPECT_EQ(text.get(position), '(');
}

// Only the first child decides: a name makes a hash, no name makes an array, whatever follows.
// Without children the package is a scalar, even if it has a name and a value.
TEST(ZxPackageExpand, KindFollowsTheFirstChild) {
  struct Case {
    const char* text;
    int kind;
  };
  const Case cases[] = {
      {"(=)", ZxPackage::kScalar},         {"(a=1)", ZxPackage::kScalar},
      {"(=(a=1)(b=2))", ZxPackage::kHash}, {"(=(=x)(=y))", ZxPackage::kArray},
      {"(=(=x)(b=2))", ZxPackage::kArray}, {"(=(b=2)(=x))", ZxPackage::kHash},
  };
  for (const Case& c : cases) {
    ZxPackage p;
    ASSERT_TRUE(p.expand(c.text));
    EXPECT_EQ(p.objtype(), c.kind) << c.text;
  }
}

TEST(ZxPackageRoundTrip, GeneratedTreesWithEverySpecialByte) {
  // The fixed seed makes a failing round repeatable with the same build. The standard leaves the
  // distributions' algorithm open, so another library may generate other trees.
  std::mt19937 rng(1234);
  // The explicit length keeps the text from ending at the NUL in its middle.
  const std::string alphabet = std::string("()=\\ab \t\n\0\xff,", 13);
  auto text = [&](int max) {
    std::string s;
    int n = std::uniform_int_distribution<int>(0, max)(rng);
    for (int i = 0; i < n; ++i)
      s += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return zs(s);
  };
  // A std::function is used so that the lambda can call itself. Nodes at depth 5 get no children
  // and others get at most three, so a tree has at most 1+3+9+27+81+243 = 364 nodes.
  std::function<ZxPackage*(int)> build = [&](int depth) {
    auto* node = new ZxPackage(text(6), text(6));
    int kids = depth > 4 ? 0 : std::uniform_int_distribution<int>(0, 3)(rng);
    for (int i = 0; i < kids; ++i) node->push(build(depth + 1));
    return node;
  };
  for (int round = 0; round < 200; ++round) {
    std::unique_ptr<ZxPackage> tree(build(0));
    ZxString text1 = tree->compact();
    ZxPackage back;
    ASSERT_TRUE(back.expand(text1));
    // Comparing the trees as well as the texts catches a byte that moves between name, value and
    // child yet compacts alike.
    ASSERT_TRUE(same(*tree, back)) << bytes(text1);
    EXPECT_EQ(bytes(back.compact()), bytes(text1));
  }
}

TEST(ZxPackageDepth, HostileNestingFailsCleanly) {
  // Far more levels than the reader accepts, once left open and once properly closed, so neither
  // form may slip past the bound.
  const int deep = 100000;
  std::string nested;
  for (int i = 0; i < deep; ++i) nested += "(=";
  const std::string texts[] = {nested, nested + std::string(deep, ')')};
  for (const std::string& text : texts) {
    ZxPackage p("keep", "me");
    int position = 0;
    EXPECT_FALSE(p._expand(zs(text), position));
    EXPECT_EQ(position, 0);
    // A refused read must leave no trace. Since reading appends, a partial result would show up as
    // an extra child or a longer text.
    EXPECT_TRUE(p.compact() == "(keep=me)");
  }
}

TEST(ZxPackageDepth, BareParenthesesAreOneName) {
  // Only "=" ends a name, so a run of "(" never nests.
  const int deep = 100000;
  ZxPackage p;
  ASSERT_TRUE(p.expand(zs(std::string(deep, '('))));
  EXPECT_EQ(p.length(), 0);
  // The first parenthesis opens the node and the other 99999 form the name, so the last valid
  // index is deep - 2.
  EXPECT_EQ(p.name().length(), deep - 1);
  EXPECT_EQ(p.name().get(deep - 2), '(');
}

TEST(ZxPackageDepth, ReadsUpToTheBoundAndRefusesOneMore) {
  // Two levels give "(=(=))". The outermost node counts as a level, so nest(maxDepth) is the
  // deepest text that is still read.
  auto nest = [](int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "(=";
    return s + std::string(levels, ')');
  };
  std::string limit = nest(ZxPackage::maxDepth);
  ZxPackage p;
  ASSERT_TRUE(p.expand(zs(limit)));
  EXPECT_EQ(bytes(p.compact()), limit);

  ZxPackage q;
  EXPECT_FALSE(q.expand(zs(nest(ZxPackage::maxDepth + 1))));
  EXPECT_EQ(q.length(), 0);
  // A deep child elsewhere in the text spoils the whole read.
  EXPECT_FALSE(q.expand(zs("(=(a=1)" + nest(ZxPackage::maxDepth) + ")")));
  EXPECT_EQ(q.length(), 0);
}

TEST(ZxPackageChildren, GetPushAndRange) {
  ZxPackage p;
  EXPECT_EQ(p.get(0), nullptr);
  p.push("x");
  auto* n = new ZxPackage("k", "v");
  p.push(n);
  EXPECT_EQ(p.length(), 2);
  // The same pointer comes back, so push stores the node itself and not a copy; p now deletes it.
  EXPECT_EQ(p.get(1), n);
  EXPECT_EQ(bytes(p.get(0)->value()), "x");
  EXPECT_TRUE(p.get(0)->name().length() == 0);
  EXPECT_EQ(p.get(-1), nullptr);
  EXPECT_EQ(p.get(2), nullptr);
}

TEST(ZxPackageChildren, SetReplacesFirstSameNamedChildAndDeletesIt) {
  ZxPackage p;
  ASSERT_TRUE(p.expand("(=(a=1(x=deep)(y=deeper))(b=2)(a=3))"));
  // The first "a" is replaced in its place together with its two children, and the later "a"
  // stays. A name that is not found, such as "c" below, is appended instead.
  p.set("a", "2");
  EXPECT_EQ(bytes(p.compact()), "(=(a=2)(b=2)(a=3))");
  p.set("c", "9");
  EXPECT_EQ(bytes(p.compact()), "(=(a=2)(b=2)(a=3)(c=9))");

  auto* b = new ZxPackage("b", "new");
  b->push("kid");
  // Without a separate key, the node's own name selects the child to replace.
  p.set(b);
  EXPECT_EQ(p.get(1), b);
  auto* renamed = new ZxPackage("zzz", "r");
  // With a separate key, the node takes that key as its name, so "zzz" becomes "c".
  p.set("c", renamed);
  EXPECT_EQ(bytes(renamed->name()), "c");
  EXPECT_EQ(p.get(3), renamed);
  p.set(new ZxPackage("d", "4"));
  EXPECT_EQ(bytes(p.compact()), "(=(a=2)(b=new(=kid))(a=3)(c=r)(d=4))");

  // A child set in its own place stays alive.
  p.set(b);
  p.set(1, b);
  EXPECT_EQ(bytes(p.get(1)->value()), "new");
  p.set(0, new ZxPackage("z", "0"));
  EXPECT_EQ(bytes(p.get(0)->name()), "z");

  // Out of range: nothing happens and the node stays the caller's.
  ZxPackage outside("o", "o");
  // This package lives on the stack, so a tree that kept or deleted it would free memory that did
  // not come from new.
  p.set(5, &outside);
  p.set(-1, &outside);
  EXPECT_EQ(p.length(), 5);
}

TEST(ZxPackageChildren, ClearAndRelease) {
  std::unique_ptr<ZxPackage> p(sample());
  p->name("n");
  p->value("v");
  // Both children get new owners before release, which empties the list without deleting them. If
  // it deleted them, these pointers would free them a second time. The other tree has no such
  // owners, so clear is used there to delete the children.
  std::unique_ptr<ZxPackage> a(p->get(0)), b(p->get(1));
  p->release();
  EXPECT_EQ(p->length(), 0);
  EXPECT_EQ(bytes(b->name()), "b");
  std::unique_ptr<ZxPackage> other(sample());
  other->clear();
  EXPECT_EQ(other->length(), 0);
  EXPECT_EQ(bytes(p->name()), "n");
  EXPECT_EQ(other->objtype(), ZxPackage::kScalar);
}

TEST(ZxPackageCopy, DeepAndIndependent) {
  std::unique_ptr<ZxPackage> s(sample());
  ZxPackage c(*s);
  EXPECT_TRUE(same(c, *s));
  // A change deep in the copy must not reach the original, which would happen if the two shared
  // child nodes.
  c.get(1)->get(0)->value("changed");
  EXPECT_EQ(bytes(s->get(1)->get(0)->value()), "");

  ZxPackage d("old", "old");
  d.push("dropped");
  d = *s;
  EXPECT_TRUE(same(d, *s));
  // Self-assignment must not drop the children before they have been copied.
  d = d;
  EXPECT_TRUE(same(d, *s));

  // Copying a node of its own subtree replaces the tree with that branch.
  d.copy(*d.get(1));
  EXPECT_EQ(bytes(d.compact()), "(b=(c=(=x)))");
}

TEST(ZxPackageInspect, CollectDepthFirst) {
  ZxPackage p;
  ASSERT_TRUE(p.expand("(r=(a=1(=x))(b=)(=y))"));
  ZxStringList list;
  list.append(new ZxString("kept"));
  // Each node adds its name, then its value, then its children's texts, and empty texts are
  // skipped. Entries already in the list stay in front.
  p._collect(list);
  EXPECT_EQ(bytes(list.join("|")), "kept|r|a|1|x|b|y");
}

TEST(ZxPackageInspect, DisplayLines) {
  ZxPackage p;
  ASSERT_TRUE(p.expand("(=(a=1))"));
  // The display prints to standard output, so the output is captured; each capture has to be
  // fetched before the next one starts.
  testing::internal::CaptureStdout();
  p._display(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\n  a => \n  1\n}\n");

  ZxPackage q;
  ASSERT_TRUE(q.expand("(top=(=x)(=(k=v)))"));
  testing::internal::CaptureStdout();
  // The argument is the indent of the brackets. Names and values stand one column further in, and
  // children are shown with an indent one larger: for 1, "(" has one blank, "top" two and "x"
  // three.
  q._display(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  top => \n"
            " (\n"
            "   x\n"
            "  {\n"
            "    k => \n"
            "    v\n"
            "  }\n"
            " )\n");

  testing::internal::CaptureStdout();
  _zx_space(3);
  _zx_space(0);
  // A negative count prints nothing, like zero.
  _zx_space(-2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "   ");
}
