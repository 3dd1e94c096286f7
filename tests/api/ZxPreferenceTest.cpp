/*
 * Checks how a preference record is written to bytes and XML, read back and copied. Expected bytes
 * are put together from the helpers of ZxPayloadBytes.h, one call for an entry with its tag.
 */
#include <gtest/gtest.h>

#include "ZxPayloadBytes.h"
#include "ZxPreference.h"

using namespace zxbytes;

// type() with a text sets the preference's type, while type() without one returns the record
// number; the text is read through typetext(). Empty strings are still written, and mandate is a
// one-byte entry.
TEST(ZxPreferenceEncoding, OnlyTypeSetStillWritesSixStringsAndMandate) {
  ZxPreference p;
  p.type("ui");
  EXPECT_EQ(p.type(), zxtype::ZxPreference);
  std::string expect = kVersion + str(1, "ui") + str(2, "") + str(3, "") + str(4, "") + str(5, "") +
                       str(6, "") + u8(7, 0);
  EXPECT_EQ(packed(p), expect);
}

TEST(ZxPreferenceEncoding, HandWrittenBytesInAnyOrderDecode) {
  std::string bytes = kVersion + u8(7, 1) + str(6, "ana") + str(3, "dark") + str(2, "theme") +
                      str(1, "ui") + str(5, "p") + str(4, "user");
  ZxPreference p;
  ASSERT_EQ(unpack(p, bytes), ZxPack::kDecoded);
  EXPECT_EQ(text(p.typetext()), "ui");
  EXPECT_EQ(text(p.entity_path()), "theme");
  EXPECT_EQ(text(p.entity_value()), "dark");
  EXPECT_EQ(text(p.tier()), "user");
  EXPECT_EQ(text(p.preset()), "p");
  EXPECT_EQ(text(p.user()), "ana");
  EXPECT_EQ(p.mandate(), 1);
}

TEST(ZxPreferenceEncoding, XmlNamesAndCopy) {
  ZxPreference p;
  p.type("ui");
  p.entity_value("v");
  p.mandate(1);
  std::string x = xml(p);
  const char* order[] = {"<type>ui</type>",
                         "<entity_path>",
                         "<entity_value>v</entity_value>",
                         "<tier>",
                         "<preset>",
                         "<user>",
                         "<mandate>1</mandate>"};
  size_t at = 0;
  for (const char* e : order) {
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    // The next search starts at this hit, so an element that stands too early in the text is not
    // found.
    at = k;
  }
  ZxPreference back;
  ASSERT_EQ(unpackXML(back, x), 0);
  // Copying the decoded record checks the XML reading and the copy constructor together.
  ZxPreference c(back);
  EXPECT_EQ(text(c.typetext()), "ui");
  EXPECT_EQ(text(c.entity_value()), "v");
  EXPECT_EQ(c.mandate(), 1);
}
