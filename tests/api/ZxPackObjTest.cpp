/*
 * Checks the tree that ZxPackObj::parse() builds from XML text. Plain text becomes a variable and
 * a nested object becomes a child element, each looked up by name in the node that holds it. When
 * a name is already taken, a number is added to it, and the tests ask for those numbered names. A
 * successful parse returns 0 and fills the root pointer; malformed text gives a non-zero code and
 * a null root.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZxPackObj.h"

namespace {

// Uses EXPECT_EQ because ASSERT_EQ cannot stand in a function that returns a value. On failure the
// offending XML is printed.
std::unique_ptr<ZxPackObj> parse(const std::string& xml) {
  std::unique_ptr<ZxPackObj> root;
  EXPECT_EQ(ZxPackObj::parse(xml.data(), static_cast<int>(xml.size()), root), 0) << xml;
  return root;
}

// The marker keeps a missing name apart from a variable whose text is empty.
std::string var(const ZxPackObj& n, const char* key) {
  const std::string* v = n.variable(key);
  return v ? *v : "<absent>";
}

}  // namespace

TEST(ZxPackObjTree, RepeatedNamesGetSuffixesInDocumentOrder) {
  auto root = parse(
      "<zx><version>1</version><object><host>a</host><host>b</host><host>c</host>"
      "<item><object><v>1</v></object></item><item><object><v>2</v></object></item>"
      "<item><object><v>3</v></object></item></object></zx>");
  ZxPackObj* obj = root->element("undef_obj");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(var(*obj, "host"), "a");
  EXPECT_EQ(var(*obj, "host1"), "b");
  EXPECT_EQ(var(*obj, "host2"), "c");
  for (int i = 0; i < 3; ++i) {
    ZxString key("item");
    // The first item has no number, so the keys are item, item1 and item2.
    if (i) key += i;
    ZxPackObj* item = obj->element(key);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(var(*item, "v"), std::to_string(i + 1));
  }
  EXPECT_EQ(obj->element("item3"), nullptr);
  // The three hosts are variables and do not count here.
  EXPECT_EQ(obj->elements().size(), 3u);
}

TEST(ZxPackObjTree, SuffixSkipsNamesTakenLiterally) {
  // The first free key wins, also past keys that the document spelled out itself.
  auto root = parse(
      "<o><host1>lit</host1><host>a</host><host>b</host><host>c</host>"
      "<host1>again</host1></o>");
  EXPECT_EQ(var(*root, "host1"), "lit");
  EXPECT_EQ(var(*root, "host"), "a");
  EXPECT_EQ(var(*root, "host2"), "b");
  EXPECT_EQ(var(*root, "host3"), "c");
  // The second literal host1 finds its own name taken, so the number goes after the full name:
  // host1 and 1 give host11.
  EXPECT_EQ(var(*root, "host11"), "again");
}

TEST(ZxPackObjTree, AnObjectIsKeptUnderTheNameOfTheEnclosingElement) {
  auto root = parse("<zx><object><v>1</v></object></zx>");
  EXPECT_NE(root->element("zx"), nullptr);
  EXPECT_EQ(root->element("undef_obj"), nullptr);
}

TEST(ZxPackObjTree, ElementNamesAndTextOutsideObjects) {
  // The version's end leaves the name "undef_obj", under which the next object is kept; a nested
  // record element also keeps its layout text under its own name.
  auto root = parse(
      "<zx><version>1</version>\n<object type='a'><n>\n<object><v>5</v></object>\n"
      "</n></object></zx>");
  EXPECT_EQ(var(*root, "version"), "1");
  ZxPackObj* top = root->element("undef_obj");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->element("n"), nullptr);
  EXPECT_EQ(var(*top->element("n"), "v"), "5");
  // The line feeds before and after the nested object are joined into one text.
  EXPECT_EQ(var(*top, "n"), "\n\n");
  EXPECT_EQ(top->name(), "undef_obj");
}

TEST(ZxPackObjTree, DeepNestingIsBuiltAndReleased) {
  // Deep enough that spending a stack frame on each level, in building or releasing the tree,
  // could exhaust the stack.
  const int depth = 100000;
  std::string xml = "<zx>";
  for (int i = 0; i < depth; ++i) xml += "<a><object>";
  for (int i = 0; i < depth; ++i) xml += "</object></a>";
  xml += "</zx>";
  auto root = parse(xml);
  ZxPackObj* n = root.get();
  int levels = 0;
  while ((n = n->element("a"))) ++levels;
  EXPECT_EQ(levels, depth);
}

TEST(ZxPackObjTree, MalformedTextGivesNoRoot) {
  std::unique_ptr<ZxPackObj> root;
  const std::string bad = "<a><object></a>";
  EXPECT_EQ(ZxPackObj::parse(bad.data(), static_cast<int>(bad.size()), root), 4);
  EXPECT_EQ(root, nullptr);
}
