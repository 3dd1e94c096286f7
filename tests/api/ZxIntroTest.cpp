/*
 * Checks a record that holds a single text: its packed bytes, its XML form and its copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxIntro.h"

namespace {
using Bytes = std::vector<unsigned char>;
std::string text(const ZxPack& p) {
  return std::string(p.packContents(), p.packSize());
}
}  // namespace

TEST(ZxIntroPack, EmptyIntroIsOneEmptyStringField) {
  ZxIntro i;
  ASSERT_TRUE(i.pack());
  EXPECT_EQ(Bytes(i.packContents(), i.packContents() + i.packSize()),
            (Bytes{0, 0, 0, 1, 0, 1, 0, 3, 0, 0, 0, 0}));
  // Decoding into a record already in use can keep old text, so the receiver has to be fresh if an
  // empty value is to arrive as empty.
  ZxIntro back("stale");
  ASSERT_EQ(back.unpack(i.packContents(), i.packSize()), 0);
  EXPECT_EQ(back.value(), ZxString("stale"));  // an empty string field leaves the member
  EXPECT_EQ(i.type(), 170);
}

TEST(ZxIntroPack, TextRoundTrips) {
  ZxIntro i("supervisor 7.1");
  i.pack();
  ZxIntro back;
  ASSERT_EQ(back.unpack(i.packContents(), i.packSize()), 0);
  EXPECT_EQ(back.value(), ZxString("supervisor 7.1"));
}

TEST(ZxIntroXml, ValueIsTheValuesElement) {
  // Angle brackets are escaped on writing and restored on reading.
  ZxIntro i("hi <there>");
  i.packXML();
  EXPECT_EQ(text(i),
            "<version>1</version>\n<object type = 'intro'>\n\t<values>hi &lt;there&gt;</values>\n"
            "</object>");
  ZxIntro back;
  // The wrapper gives the version and object elements a common root.
  const std::string xml = "<zx>" + text(i) + "</zx>";
  ASSERT_EQ(back.unpackXML(xml.data(), static_cast<int>(xml.size())), 0);
  EXPECT_EQ(back.value(), ZxString("hi <there>"));
}

TEST(ZxIntroCopy, CopyAndAssignTakeTheValue) {
  ZxIntro a("x");
  ZxIntro b(a), c;
  c = a;
  c.copy(a);
  EXPECT_EQ(b.value(), ZxString("x"));
  EXPECT_EQ(c.value(), ZxString("x"));
}
