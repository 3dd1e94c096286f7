/*
 * Checks that elements named by a number survive being written as XML and read back, though
 * standard XML allows no name that starts with a digit. The first test takes a record through its
 * own encodeXML and decodeXML; the second parses hand-written text into a tree of ZxPackObj nodes
 * and looks values up by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZxPackObj.h"
#include "ZxPayloadBytes.h"

namespace {
// Names an element by a number, as some records do.
struct Numbered : ZxPack {
  ZxString two, plain;
  ZxString typeXML() const override { return "numbered"; }
  void encodeXML() override {
    storeXML("2", two);
    storeXML("plain", plain);
  }
  void decodeXML() override {
    restoreXML("2", two);
    restoreXML("plain", plain);
  }
};
}  // namespace

TEST(ZxXmlNumberNames, ElementNamedByANumberIsWrittenAndReadBack) {
  Numbered n;
  n.two = "a<2>b";
  n.plain = "p";
  std::string x = zxbytes::xml(n);
  EXPECT_NE(x.find("<2>a&lt;2&gt;b</2>"), std::string::npos);
  Numbered back;
  ASSERT_EQ(zxbytes::unpackXML(back, x), 0);
  EXPECT_EQ(zxbytes::text(back.two), "a<2>b");
  EXPECT_EQ(zxbytes::text(back.plain), "p");
}

TEST(ZxXmlNumberNames, HandWrittenTextWithNumberNamesParses) {
  const std::string text = "<zx><version>1</version><object type = 'x'><10>ten</10></object></zx>";
  std::unique_ptr<ZxPackObj> root;
  ASSERT_EQ(ZxPackObj::parse(text.data(), static_cast<int>(text.size()), root), ZxPackObj::kParsed);
  // The object in the text has a type but no name, and it is found under "undef_obj".
  ZxPackObj* obj = root->element("undef_obj");
  ASSERT_NE(obj, nullptr);
  const std::string* ten = obj->variable("10");
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(*ten, "ten");
  // Still malformed where it was malformed before.
  const std::string bad = "<zx><2>x</3></zx>";
  EXPECT_EQ(ZxPackObj::parse(bad.data(), static_cast<int>(bad.size()), root),
            ZxPackObj::kMalformed);
}
