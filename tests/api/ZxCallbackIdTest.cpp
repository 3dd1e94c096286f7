/*
 * Fixes how a callback id converts between its two numbers and its text form, an id, a caret and a
 * call id. Parsing and printing are tested apart, because -1 (no call id) and -2 (the star) need
 * special text. The later tests send the same pairs through packed bytes, XML and the debug log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ZxCallbackId.h"
#include "ZxDebug.h"
#include "ZxFieldBytes.h"
#include "ZxTempDir.h"

using namespace zxbytes;

TEST(ZxCallbackId, ParsesText) {
  struct Row {
    const char* text;
    int id;
    int callid;
  };
  // With no caret, or nothing after it, the call id is -1; a star gives -2 and other non-numeric
  // text gives 0. A second caret ends the number, so "7^3^4" reads as 7 and 3.
  const Row rows[] = {{"12", 12, -1}, {"12^*", 12, -2}, {"12^3", 12, 3}, {"^5", 0, 5},
                      {"", 0, -1},    {"12^", 12, -1},  {"x^y", 0, 0},   {"7^3^4", 7, 3}};
  for (const Row& r : rows) {
    ZxCallbackId c{ZxString(r.text)};
    EXPECT_EQ(c.id(), r.id) << r.text;
    EXPECT_EQ(c.callid(), r.callid) << r.text;
  }
  ZxCallbackId c(4, 4);
  c.value("9");
  EXPECT_EQ(c.callid(), -1);  // a text without a call id resets it
}

TEST(ZxCallbackId, PrintsText) {
  EXPECT_EQ(ZxCallbackId(12).value(), ZxString("12"));
  EXPECT_EQ(ZxCallbackId(12, 3).value(), ZxString("12^3"));
  EXPECT_EQ(ZxCallbackId(12, -2).value(), ZxString("12^*"));
  // A negative call id such as -7 prints nothing, so it would read back as -1.
  EXPECT_EQ(ZxCallbackId(12, -7).value(), ZxString("12"));
  EXPECT_EQ(ZxCallbackId(12, 0).value(), ZxString("12^0"));
  EXPECT_EQ(ZxCallbackId().value(), ZxString("-1"));
  std::ostringstream os;
  os << ZxCallbackId(5, 1);
  EXPECT_EQ(os.str(), "5^1");
}

TEST(ZxCallbackId, GoldenBytes) {
  ZxCallbackId c(12, -2);
  const Bytes want = kVersion + i32(1, 12) + i32(2, -2);
  EXPECT_EQ(packed(c), want);
  ZxCallbackId back;
  ASSERT_EQ(unpack(back, want), 0);
  EXPECT_EQ(back.id(), 12);
  EXPECT_EQ(back.callid(), -2);
  EXPECT_EQ(back.type(), 197);
  EXPECT_EQ(back.typeXML(), ZxString("callback_id"));
  ZxCallbackId copy(back);
  EXPECT_EQ(copy.value(), ZxString("12^*"));
}

TEST(ZxCallbackId, Xml) {
  ZxCallbackId c(12, 3);
  ASSERT_TRUE(c.packXML());
  const std::string xml(c.packContents(), c.packSize());
  EXPECT_NE(xml.find("<id>12</id>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<callid>3</callid>"), std::string::npos) << xml;
  EXPECT_LT(xml.find("<id>"), xml.find("<callid>"));
  // The packed XML is a run of sibling elements, so it is wrapped in one root before parsing.
  const std::string doc = "<zx>" + xml + "</zx>";
  ZxCallbackId back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(back.value(), ZxString("12^3"));
}

TEST(ZxCallbackId, WritesItsTextToTheDebugLog) {
  ZxTempDir tmp;
  const std::string path = tmp / "debug.log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  ZxDebug& d = zx_debug_obj();
  d.lock();
  d << ZxCallbackId(5, -2) << "\n";
  d.unlock();
  zx_debug_filename("", ZxDebug::kFile);
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "5^*");
}
