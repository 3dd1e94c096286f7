/*
 * Builds, reads, writes and archives trees of named and valued nodes through the C functions, and
 * checks the results as text. Helpers create nodes, hold a root until its scope ends, and turn
 * returned C strings into std::string so that they can be compared. Compact text is the common
 * yardstick: trees read from XML, from a file or from broken input are compacted and compared with
 * an expected string. Children are handed to their parent on a successful push, so a test holds on
 * to the root alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ZxFile.h"
#include "ZxPackage.h"
#include "ZxPackageApi.h"
#include "ZxTempDir.h"

namespace {

using Node = _zx_package_pack;

// Only roots are wrapped in this. A pushed child stays a raw pointer, because its parent destroys
// it and a second owner would free it twice.
struct Destroy {
  void operator()(Node* n) const { zx_package_destroy(n); }
};
using Tree = std::unique_ptr<Node, Destroy>;

// A null argument skips the setter, so the node keeps an absent text, which reads back as a null
// pointer. The caller owns the result until it is pushed.
Node* make(const char* name, const char* value) {
  Node* n = zx_package_new();
  if (name) zx_package_set_name(n, name);
  if (value) zx_package_set_value(n, value);
  return n;
}

// Building a std::string from a null pointer is undefined behaviour, so null becomes a visible
// marker and a failed comparison prints instead of crashing.
std::string str(const char* p) {
  return p ? p : "<null>";
}

std::string compact(const Node* n) {
  return str(zx_package_compact(n));
}

std::string xml(const Node* n) {
  return str(zx_package_xml_compact(n));
}

}  // namespace

TEST(ZxPackageApi, NodesOwnTheirTextsAndChildren) {
  Tree root(zx_package_new());
  EXPECT_EQ(zx_package_get_name(root.get()), nullptr);
  EXPECT_EQ(zx_package_name_len(root.get()), 0);
  EXPECT_EQ(zx_package_list_len(root.get()), 0);
  std::string text = "shot";
  EXPECT_EQ(zx_package_set_name(root.get(), text.c_str()), 1);
  // The new text has the same length, so it can reuse the string's buffer. A node that had kept
  // the pointer instead of copying would now read "xxxx".
  text = "xxxx";
  EXPECT_EQ(str(zx_package_get_name(root.get())), "shot");
  EXPECT_EQ(zx_package_name_len(root.get()), 4);
  EXPECT_EQ(zx_package_set_value(root.get(), zx_package_get_name(root.get())), 1);  // aliasing
  EXPECT_EQ(str(zx_package_get_value(root.get())), "shot");
  EXPECT_EQ(zx_package_value_len(root.get()), 4);
  EXPECT_EQ(zx_package_list_push(root.get(), make("a", "1")), 1);
  EXPECT_EQ(zx_package_list_push(root.get(), make("b", "2")), 1);
  EXPECT_EQ(zx_package_list_len(root.get()), 2);
  EXPECT_EQ(str(zx_package_get_value(zx_package_list_get(root.get(), 1))), "2");
  // With two children the valid indexes are 0 and 1, so -1 and 2 test the first bad index on
  // either side.
  EXPECT_EQ(zx_package_list_get(root.get(), -1), nullptr);
  EXPECT_EQ(zx_package_list_get(root.get(), 2), nullptr);
}

TEST(ZxPackageApi, NullArguments) {
  Tree n(zx_package_new());
  EXPECT_EQ(zx_package_set_name(nullptr, "x"), 0);
  EXPECT_EQ(zx_package_set_name(n.get(), nullptr), 0);
  EXPECT_EQ(zx_package_set_value(nullptr, "x"), 0);
  EXPECT_EQ(zx_package_get_name(nullptr), nullptr);
  EXPECT_EQ(zx_package_get_value(nullptr), nullptr);
  EXPECT_EQ(zx_package_name_len(nullptr), 0);
  EXPECT_EQ(zx_package_value_len(nullptr), 0);
  EXPECT_EQ(zx_package_list_len(nullptr), 0);
  EXPECT_EQ(zx_package_list_get(nullptr, 0), nullptr);
  // A refused push must leave ownership with the caller: n is still destroyed by its Tree at the
  // end of the test.
  EXPECT_EQ(zx_package_list_push(nullptr, n.get()), 0);
  EXPECT_EQ(zx_package_list_push(n.get(), nullptr), 0);
  EXPECT_EQ(zx_package_destroy(nullptr), 0);
  EXPECT_EQ(zx_package_compact(nullptr), nullptr);
  EXPECT_EQ(zx_package_xml_compact(nullptr), nullptr);
  EXPECT_EQ(zx_package_expand(nullptr), nullptr);
  // Empty text gives no node at all, whereas non-empty text without any parenthesis gives an empty
  // node, as the malformed cases below show.
  EXPECT_EQ(zx_package_expand(""), nullptr);
  EXPECT_EQ(zx_package_xml_expand(nullptr), nullptr);
  EXPECT_EQ(zx_package_xml_expand(""), nullptr);
  EXPECT_EQ(zx_package_recover(nullptr), nullptr);
  EXPECT_EQ(zx_package_archive(nullptr, "x"), 0);
  EXPECT_EQ(zx_package_archive(n.get(), nullptr), 0);
}

TEST(ZxPackageApi, CompactTextEscapesAndExpandsBack) {
  Tree root(make("n=\\", "a(b)c"));
  zx_package_list_push(root.get(), make("k", nullptr));
  const std::string text = "(n\\=\\\\=a\\(b\\)c(k=))";
  EXPECT_EQ(compact(root.get()), text);
  // The library's package record reads the same text.
  ZxPackage record;
  ASSERT_TRUE(record.expand(text.c_str()));
  EXPECT_EQ(std::string(record.value().value()), "a(b)c");

  Tree back(zx_package_expand(text.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(str(zx_package_get_name(back.get())), "n=\\");
  EXPECT_EQ(str(zx_package_get_value(back.get())), "a(b)c");
  ASSERT_EQ(zx_package_list_len(back.get()), 1);
  Node* k = zx_package_list_get(back.get(), 0);
  EXPECT_EQ(str(zx_package_get_name(k)), "k");
  EXPECT_EQ(zx_package_get_value(k), nullptr);  // empty reads as none
  EXPECT_EQ(zx_package_value_len(k), 0);
  EXPECT_EQ(compact(back.get()), text);
  // The two implementations must also write the same bytes, not just read the same text.
  EXPECT_EQ(compact(back.get()), std::string(record.compact().value()));
}

TEST(ZxPackageApi, MalformedCompactText) {
  struct Case {
    const char* text;
    const char* again;  // the tree read, compacted
  } cases[] = {
      {"no parenthesis", "(=)"},
      {"(a=1 junk(b=2)x)", "(a=1 junk(b=2))"},  // stray bytes between children are dropped
      {"(a=1(b=2", "(a=1(b=2))"},               // an unclosed text keeps what was read
      {"(a", "(a=)"},
      {"(a=\\", "(a=)"},
      {"(=)", "(=)"},
      {"(a=1)(b=2)", "(a=1)"},
  };
  // Bad input still yields a node, so the null check comes first and the damage is judged by what
  // the tree compacts to. In the last case reading stops once the first node closes, so (b=2) is
  // ignored.
  for (const Case& c : cases) {
    Tree t(zx_package_expand(c.text));
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_EQ(compact(t.get()), c.again) << c.text;
  }
  // Subtracting 1 drops the literal's own terminator but keeps the embedded NUL, so all 11 bytes
  // are passed. Reading still ends at that NUL, and the child behind it is not read.
  const char withNul[] = "(a=1\0(b=2))";
  Tree t(zx_package_expand_bytes(withNul, sizeof withNul - 1));
  EXPECT_EQ(compact(t.get()), "(a=1)");
}

TEST(ZxPackageApi, XmlFormOfArraysHashesAndScalars) {
  // The tag follows the children: frames has nameless ones and becomes an array, job has named
  // ones and becomes a hash, and a childless node becomes a scalar. Since job has children, its
  // own value is left out of the XML.
  Tree root(make("job", "ignored"));
  Node* frames = make("frames", nullptr);
  zx_package_list_push(frames, make(nullptr, "1"));
  zx_package_list_push(frames, make(nullptr, "a=b"));
  zx_package_list_push(root.get(), frames);
  zx_package_list_push(root.get(), make("cam", "(top)"));
  const std::string golden =
      "<hash name = \"job\">\n"
      "\t<array name = \"frames\">\n"
      "\t\t<scalar>1</scalar>\n"
      "\t\t<scalar>a\\=b</scalar>\n"
      "\t</array>\n"
      "\t<scalar name = \"cam\">\\(top\\)</scalar>\n"
      "</hash>\n";
  EXPECT_EQ(xml(root.get()), golden);
  Tree leaf(make(nullptr, "v"));
  EXPECT_EQ(xml(leaf.get()), "<scalar>v</scalar>\n");

  // This trip does not restore the tree. The value a=b is written as a\=b, read back as those four
  // characters, and compacted to a\\\=b because the backslash and the equals sign are both escaped
  // again.
  Tree back(zx_package_xml_expand(golden.c_str()));
  ASSERT_NE(back, nullptr);
  // Escapes stay as written: the value read back keeps its backslash.
  EXPECT_EQ(compact(back.get()), "(job=(frames=(=1)(=a\\\\\\=b))(cam=\\\\\\(top\\\\\\)))");
  Node* f = zx_package_list_get(back.get(), 0);
  EXPECT_EQ(str(zx_package_get_value(zx_package_list_get(f, 1))), "a\\=b");
}

// The tree is judged by its compact form, which shows names, values and nesting but not the tag
// used. Blanks before a value are dropped and blanks after it are kept, hence "v w " in the second
// case.
TEST(ZxPackageApi, XmlReaderRules) {
  struct Case {
    const char* text;
    const char* again;
  } cases[] = {
      {"<scalar name='x' other=1>v</scalar>", "(x=v)"},
      {"  < scalar name=bare >  v w </scalar>", "(bare=v w )"},
      {"<scalar></scalar>", "(=)"},
      {"<array>text<scalar>1</scalar><scalar>2</x></array>", "(=(=1)(=2))"},
      // A child without its end tag is dropped and ends its parent's children.
      {"<array><scalar>1</scalar><scalar>2<array><scalar>3</scalar></array>", "(=(=1))"},
      // End tags are not matched by name: the array ends at "</hash>", the hash has none.
      {"<hash><array name=\"a\"><scalar>1</scalar></hash>", "(=(a=(=1)))"},
      {"<hash><other>x</other></hash>", "(=(=))"},
      {"plain", "(=)"},
  };
  for (const Case& c : cases) {
    Tree t(zx_package_xml_expand(c.text));
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_EQ(compact(t.get()), c.again) << c.text;
  }
}

TEST(ZxPackageApi, DeepTreesNeedNoDeepStack) {
  // Reading, compacting and the final destroy each have to cope with 100000 levels, where one
  // stack frame per level could exhaust the stack.
  const int depth = 100000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "(=";
  text += std::string(depth, ')');
  Tree t(zx_package_expand(text.c_str()));
  EXPECT_EQ(compact(t.get()), text);
  // The XML form indents every level, so its size grows with the square of the depth.
  const int xmlDepth = 2000;
  std::string shallow;
  for (int i = 0; i < xmlDepth; ++i) shallow += "(=";
  shallow += std::string(xmlDepth, ')');
  Tree s(zx_package_expand(shallow.c_str()));
  std::string x = xml(s.get());
  Tree back(zx_package_xml_expand(x.c_str()));
  EXPECT_EQ(compact(back.get()), shallow);
}

TEST(ZxPackageApi, ManyChildrenKeepTheirOrder) {
  Tree root(zx_package_new());
  const int n = 100000;
  // The string from to_string lives only until the end of the statement, so this relies on the
  // node copying its value.
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(zx_package_list_push(root.get(), make(nullptr, std::to_string(i).c_str())), 1);
  ASSERT_EQ(zx_package_list_len(root.get()), n);
  // Growth by doubling stays below this bound of 200008 slots, while a policy that reserves much
  // more than twice the need would fail.
  EXPECT_LT(root->child_capacity, 2 * n + 8);
  EXPECT_EQ(str(zx_package_get_value(zx_package_list_get(root.get(), n - 1))), "99999");
  Tree back(zx_package_expand(zx_package_compact(root.get())));
  EXPECT_EQ(zx_package_list_len(back.get()), n);
  EXPECT_EQ(str(zx_package_get_value(zx_package_list_get(back.get(), 12345))), "12345");
}

TEST(ZxPackageApi, ArchiveAndRecover) {
  ZxTempDir tmp;
  Tree root(make("a", "1"));
  zx_package_list_push(root.get(), make("b", "(2)"));
  std::string path = tmp / "pkg";
  ASSERT_EQ(zx_package_archive(root.get(), path.c_str()), 1);
  // The file holds exactly the compact text, with no header or trailing newline.
  EXPECT_EQ(std::string(ZxFile::load(path.c_str()).value()), "(a=1(b=\\(2\\)))");
  Tree back(zx_package_recover(path.c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(compact(back.get()), "(a=1(b=\\(2\\)))");
  EXPECT_EQ(zx_package_recover((tmp / "missing").c_str()), nullptr);
  // Opening and closing the stream creates a file of zero bytes, which recovers as null just as a
  // missing file does.
  std::ofstream(tmp / "empty").close();
  EXPECT_EQ(zx_package_recover((tmp / "empty").c_str()), nullptr);
  // Archiving does not create missing directories; it reports 0.
  EXPECT_EQ(zx_package_archive(root.get(), (tmp / "no/such/dir").c_str()), 0);
}
