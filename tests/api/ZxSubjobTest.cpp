/*
 * Checks the subjob record from several sides: its default values, its packed binary form,
 * copying, the slot count read from its allocations text, and its XML form. The helpers from
 * zxbytes either split a packed record into tags and type codes or build the expected bytes by
 * hand, so the layout is compared with literals and not just with itself. The round-trip tests
 * then unpack those bytes or that XML into a fresh record and pack it again, expecting identical
 * output.
 */
#include <gtest/gtest.h>

#include "ZxFieldBytes.h"
#include "ZxSubjob.h"

using namespace zxbytes;

TEST(ZxSubjob, Defaults) {
  ZxSubjob s;
  EXPECT_EQ(s.id(), 0);
  EXPECT_EQ(s.pid(), -1);
  EXPECT_TRUE(s.none());
  EXPECT_TRUE(s.address().blank());
  EXPECT_TRUE(s.macaddress().blank());
  EXPECT_EQ(s.retry() + s.count() + s.seq() + s.timecumulative(), 0);
  EXPECT_EQ(s.timestart().value() + s.timecomplete().value() + s.lastupdate().value(), 0);
  EXPECT_EQ(s.host().length() + s.data().length() + s.result().length() + s.allocations().length(),
            0);
  EXPECT_EQ(s.type(), 4);
  EXPECT_EQ(s.typeXML(), ZxString("subjob"));
  ZxSubjobList l;
  EXPECT_EQ(l.type(), 6);
  EXPECT_EQ(l.typeXML(), ZxString("subjob_list"));
}

TEST(ZxSubjob, FieldOrder) {
  ZxSubjob s;
  std::vector<int> codes;
  std::vector<int> tags = fieldTags(packed(s), &codes);
  // Packing order is not tag order: tag 6, the last update, is written between 11 and 12. Sorting
  // the fields by tag would change the bytes.
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 6, 12, 13, 14, 15, 16}));
  // One code for each tag above: 1 marks an integer, 3 a text and 4 a nested record. Tag 3, the
  // host, therefore has 3, and tag 6 has 4.
  EXPECT_EQ(codes, (std::vector<int>{1, 1, 3, 4, 4, 3, 3, 4, 1, 1, 4, 1, 4, 4, 3, 1}));
}

TEST(ZxSubjob, GoldenScalarsAndTexts) {
  ZxSubjob s;
  s.id(2);
  s.pid(1234);
  s.host("node1");
  s.data("(a=b)");
  s.retry(3);
  s.seq(4);
  s.timecumulative(60);
  s.allocations("host.processors=2");
  Bytes b = packed(s);
  // Header and value of the fields that are not nested records, at their
  // places.
  std::vector<int> tags = fieldTags(b);
  ASSERT_EQ(tags.size(), 16u);
  // Four bytes of version mark, two integers of eight bytes each, and the host: eight bytes of
  // framing plus the five characters of node1 make 13.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4 + 8 + 8 + 13),
            kVersion + i32(1, 2) + i32(2, 1234) + str(3, "node1"));
  ZxSubjob back;
  ASSERT_EQ(unpack(back, b), 0);
  EXPECT_EQ(packed(back), b);
  EXPECT_EQ(back.host(), ZxString("node1"));
  EXPECT_EQ(back.retry(), 3);
  EXPECT_EQ(back.timecumulative(), 60);
  EXPECT_EQ(back.allocations(), ZxString("host.processors=2"));
  ZxSubjob only;
  // Entries are matched by tag, so they may come in any order and most may be absent.
  ASSERT_EQ(unpack(only, kVersion + i32(16, 9) + str(15, "x") + i32(10, 1)), 0);
  EXPECT_EQ(only.timecumulative(), 9);
  EXPECT_EQ(only.allocations(), ZxString("x"));
  EXPECT_EQ(only.retry(), 1);
}

TEST(ZxSubjob, CopyAndSetters) {
  ZxSubjob s;
  s.id(5);
  s.pid(6);
  // The second argument limits the length: only the first three characters are kept.
  s.host("abcdef", 3);
  EXPECT_EQ(s.host(), ZxString("abc"));
  s.data("xyzw", 3);
  EXPECT_EQ(s.data(), ZxString("xyz"));
  s.status(ZxStatus(ZxStatus::kRunning));
  s.address(ZxAddress(ZxString("10.1.2.3")));
  s.lastupdate(ZxTime(8));
  s.count(9);
  ZxSubjob c(s);
  EXPECT_EQ(packed(c), packed(s));
  EXPECT_TRUE(c.running());
  EXPECT_TRUE(c.active());
  EXPECT_EQ(c.address().stringvalue(), ZxString("10.1.2.3"));
  ZxSubjob d;
  d = s;
  EXPECT_EQ(packed(d), packed(s));
  // The result is the remainder of the process id: 6 by 4 leaves 2, and 1234 by 10 leaves 4.
  EXPECT_EQ(s.sid(4), 2);
  s.pid(1234);
  EXPECT_EQ(s.sid(10), 4);
  s.pid(-1234);
  // C++ division truncates toward zero, so a negative process id must not yield a positive
  // remainder.
  EXPECT_LE(s.sid(10), 0);
}

TEST(ZxSubjob, JobSlots) {
  const std::pair<const char*, int> rows[] = {{"", 0},
                                              {"license.paint=3", 0},
                                              {"host.processors=2", 2},
                                              {"license.paint=1,host.processors=4", 4}};
  // Only host.processors counts: the last row gives 4 and not 5, as the licence is left out.
  // Without that entry the answer is 0.
  for (auto [text, want] : rows) {
    ZxSubjob s;
    s.allocations(text);
    EXPECT_EQ(s.jobSlots(), want) << text;
  }
}

TEST(ZxSubjob, XmlNames) {
  ZxSubjob s;
  s.host("h");
  ASSERT_TRUE(s.packXML());
  std::string xml(s.packContents(), s.packSize());
  size_t last = 0;
  for (const char* n : {"<id>", "<pid>", "<host>", "<status>", "<address>", "<data", "<result",
                        "<mac_address>", "<retry>", "<count>", "<last_update>", "<seq>",
                        "<time_start>", "<time_complete>", "<allocations", "<time_cumulative>"}) {
    // Each search starts at the previous match, so a name that is present but out of order fails
    // too.
    size_t at = xml.find(n, last);
    ASSERT_NE(at, std::string::npos) << n << "\n" << xml;
    last = at;
  }
  ZxSubjob back;
  std::string doc = "<zx>" + xml + "</zx>";
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(back.host(), ZxString("h"));
  ASSERT_TRUE(back.packXML());
  EXPECT_EQ(std::string(back.packContents(), back.packSize()), xml);
}
