/*
 * Checks that ZxOldError, a record holding one text, keeps it through XML, bytes and copying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxOldError.h"

namespace {
using Bytes = std::vector<unsigned char>;
std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}
}  // namespace

TEST(ZxOldErrorXml, DiskFullIsFourLines) {
  ZxOldError e("disk full");
  ASSERT_TRUE(e.packXML());
  EXPECT_EQ(text(e),
            "<version>1</version>\n"
            "<object type = 'error'>\n"
            "\t<value>disk full</value>\n"
            "</object>");

  ZxOldError back;
  const std::string xml = "<zx>" + text(e) + "</zx>";
  ASSERT_EQ(back.unpackXML(xml.data(), static_cast<int>(xml.size())), 0);
  EXPECT_EQ(back.value(), ZxString("disk full"));
}

TEST(ZxOldErrorPack, TextIsStringFieldOne) {
  ZxOldError e("ab");
  e._package();
  // _package writes no version header: tag 1, type code 3 for a string, length 2, then the
  // letters. _unpack reads that same bare form.
  EXPECT_EQ(Bytes(e.packContents(), e.packContents() + e.packSize()),
            (Bytes{0, 1, 0, 3, 0, 0, 0, 2, 'a', 'b'}));
  EXPECT_EQ(e.type(), 52);
  ZxOldError back;
  back._unpack(e.packContents(), e.packSize());
  EXPECT_EQ(back.value(), ZxString("ab"));
}

TEST(ZxOldErrorCopy, CopiesTheText) {
  ZxOldError a("one");
  ZxOldError b(a);
  ZxOldError c;
  c = a;
  // Changing the source after both copies shows that they hold their own text.
  a.value("two");
  EXPECT_EQ(b.value(), ZxString("one"));
  EXPECT_EQ(c.value(), ZxString("one"));
}
