// The readable dump of a job's package text, against dumps written by hand.

#include <gtest/gtest.h>

#include <string>

#include "zxsubmit.h"

namespace {

// Checks how package trees are rendered as indented text and as XML. leaf() makes a node with a
// value, the tests push such nodes under containers, and dump() renders the tree from level 0. A
// null name leaves a node unnamed, which affects how its siblings are labelled. Only the top node
// is destroyed, because pushed children belong to their container.
_zx_package_pack* leaf(const char* name, const char* value) {
  _zx_package_pack* n = zx_package_new();
  if (name) zx_package_set_name(n, name);
  zx_package_set_value(n, value);
  return n;
}

std::string dump(_zx_package_pack* node) {
  ZxString s = _pack(node, 0);
  return std::string(s.value(), s.length());
}

}  // namespace

TEST(zxPackageDump, NamedLeavesAndNestedContainers) {
  _zx_package_pack* flat = zx_package_new();
  zx_package_list_push(flat, leaf("a", "1"));
  zx_package_list_push(flat, leaf("b", "2"));
  EXPECT_EQ(dump(flat), "\na: 1\nb: 2\n");

  _zx_package_pack* nested = zx_package_new();
  _zx_package_pack* c = zx_package_new();
  zx_package_set_name(c, "c");
  zx_package_list_push(c, leaf("x", "5"));
  zx_package_list_push(nested, c);
  EXPECT_EQ(dump(nested), "\nc: \n   x: 5\n");
  // Deeper levels indent by three spaces each.
  ZxString deeper = _pack(nested, 2);
  // Starting at level 2 gives 2 x 3 = 6 spaces before c and 9 before its child.
  EXPECT_STREQ(deeper.value(), "\n      c: \n         x: 5\n");
  zx_package_destroy(flat);
  zx_package_destroy(nested);
}

TEST(zxPackageDump, LabelsFollowTheFirstChild) {
  _zx_package_pack* positional = zx_package_new();
  zx_package_list_push(positional, leaf(nullptr, "p"));
  // The first child has no name, so the container counts as positional and this child is labelled
  // 1, its name unused.
  zx_package_list_push(positional, leaf("named", "q"));
  EXPECT_EQ(dump(positional), "\n0: p\n1: q\n");

  _zx_package_pack* named = zx_package_new();
  zx_package_list_push(named, leaf("a", "p"));
  // Here the first child is named, so an unnamed one after it gets an empty label, not its index.
  zx_package_list_push(named, leaf(nullptr, "q"));
  EXPECT_EQ(dump(named), "\na: p\n: q\n");
  zx_package_destroy(positional);
  zx_package_destroy(named);
}

TEST(zxPackageDump, DecodeFromCompactText) {
  EXPECT_STREQ(zxdecodepackage("(=(a=1)(b=2))").value(), "\na: 1\nb: 2\n");
  EXPECT_STREQ(zxdecodepackage("(=(c=(x=5)))").value(), "\nc: \n   x: 5\n");
  // Backslashes make the parentheses part of the value. A lone value is printed without the
  // leading newline that containers get.
  EXPECT_STREQ(zxdecodepackage("(=v\\(1\\))").value(), "v(1)\n");
  EXPECT_STREQ(zxdecodepackage("").value(), "\n");
}

TEST(zxPackageDump, DecodeToXml) {
  EXPECT_STREQ(zxdecodepackagexml("(=(a=1)(b=2))").value(),
               "<hash>\n\t<scalar name = \"a\">1</scalar>\n\t<scalar name = \"b\">2</scalar>\n"
               "</hash>\n");
  // Unnamed children make the container an array; the named ones above make a hash.
  EXPECT_STREQ(zxdecodepackagexml("(=(=1)(=2))").value(),
               "<array>\n\t<scalar>1</scalar>\n\t<scalar>2</scalar>\n</array>\n");
  EXPECT_STREQ(zxdecodepackagexml("").value(), "");
}
