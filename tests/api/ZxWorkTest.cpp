/*
 * Checks that a unit of work and a host's load figures survive their binary and XML encodings. One
 * filled work item and one matching set of checks serve the binary, XML, copy, list and hash
 * tests, so a field lost on any of those paths shows up in the same way. Separate byte strings fix
 * the layout itself, which a round trip alone could not do, since an error made alike in writing
 * and reading would cancel out.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxContent.h"
#include "ZxHostStats.h"
#include "ZxRecordBytes.h"
#include "ZxWork.h"

using namespace zxtest;

namespace {
// Uses EXPECT because the fatal ASSERT macros return without a value and so compile only in void
// functions. The size is passed so that the copy does not depend on a closing zero byte.
std::string xml(ZxPack& p) {
  EXPECT_TRUE(p.packXML());
  return std::string(p.packContents(), static_cast<size_t>(p.packSize()));
}

// The reader needs one top element around the object, so the text is wrapped before it is read
// into a default T.
template <class T>
T fromXml(const std::string& text) {
  T out;
  std::string doc = "<zx>" + text + "</zx>";
  EXPECT_EQ(out.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  return out;
}

// The numbers all differ, so two fields swapped in an encoding cannot pass unnoticed. A new field
// needs a value here and a check in expectFull.
ZxWork full() {
  ZxWork w;
  w.name("0010");
  w.status(ZxStatus(ZxStatus::kRunning));
  w.subid(3);
  w.host("render7");
  w.data("(a=1)");
  w.result("(r=2)");
  w.dependency("dep");
  w.address(ZxAddress(ZxString("10.1.2.3")));
  // Given in short lower case form on purpose: expectFull looks for "00:1B:63:0A:0B:0C", with each
  // part padded to two digits and in capitals.
  w.macaddress(ZxMacAddress(ZxString("0:1b:63:a:b:c")));
  w.pid(1234);
  w.id(10);
  w.retry(1);
  w.retrydelay(30);
  w.seq(4);
  w.count(2);
  w.percent(50);
  w.lastupdate(ZxTime(100));
  w.timestart(ZxTime(90));
  w.timecomplete(ZxTime(95));
  w.timecumulative(77);
  return w;
}

void expectFull(const ZxWork& b) {
  EXPECT_EQ(b.name(), ZxString("0010"));
  EXPECT_TRUE(b.running());
  EXPECT_EQ(b.subid(), 3);
  EXPECT_EQ(b.host(), ZxString("render7"));
  EXPECT_EQ(b.data(), ZxString("(a=1)"));
  EXPECT_EQ(b.result(), ZxString("(r=2)"));
  EXPECT_EQ(b.dependency(), ZxString("dep"));
  EXPECT_EQ(b.address().stringvalue(), ZxString("10.1.2.3"));
  EXPECT_EQ(b.macaddress().value(), ZxString("00:1B:63:0A:0B:0C"));
  EXPECT_EQ(b.pid(), 1234);
  EXPECT_EQ(b.id(), 10);
  EXPECT_EQ(b.retry(), 1);
  EXPECT_EQ(b.retrydelay(), 30);
  EXPECT_EQ(b.seq(), 4);
  EXPECT_EQ(b.count(), 2);
  EXPECT_EQ(b.percent(), 50);
  EXPECT_EQ(b.lastupdate().value(), 100);
  EXPECT_EQ(b.timestart().value(), 90);
  EXPECT_EQ(b.timecomplete().value(), 95);
  EXPECT_EQ(b.timecumulative(), 77);
}
}  // namespace

// Every field in wire order, with tag 19 between 10 and 11; ids not set are -1.
TEST(ZxWorkEncoding, DefaultRecordHandWrittenBytes) {
  ZxWork w;
  // The first four bytes, which hold the tag, are cut off so that one time body can serve tags 14,
  // 16 and 17; t puts a new header in front.
  const std::string time0 = rec(0, zxtype::ZxTime, i32(1, 0)).substr(4);
  auto t = [&](int tag) { return be16(tag) + be16(4) + time0; };
  std::string expect = kVersion + str(1, "") + i32(2, -1) + str(3, "") +
                       rec(4, zxtype::ZxStatus, i32(1, 0)) + rec(5, zxtype::ZxAddress, i32(1, 0)) +
                       i32(6, -1) + str(7, "") + i32(8, -1) + str(9, "") + i32(10, 0) + i32(19, 0) +
                       i32(11, 0) + str(12, "") + i32(13, 0) + t(14) + i32(15, 0) + t(16) + t(17) +
                       rec(18, zxtype::ZxMacAddress, str(1, "")) + i32(20, 0);
  EXPECT_EQ(packed(w), expect);
  ZxWork back = unpacked<ZxWork>(expect);
  EXPECT_EQ(back.subid(), -1);
  EXPECT_EQ(back.pid(), -1);
  EXPECT_EQ(back.id(), -1);
  // A default status counts as none, matching the 0 written under tag 4.
  EXPECT_TRUE(back.none());
}

TEST(ZxWorkEncoding, EveryFieldRoundTripsInBothEncodings) {
  ZxWork w = full();
  expectFull(unpacked<ZxWork>(packed(w)));
  std::string text = xml(w);
  // The newline and single tab in the search tie each name to the work item's own level, so a
  // like-named element nested deeper does not count.
  for (const char* n : {"name",       "sub_id",        "host",        "status",
                        "address",    "pid",           "data",        "id",
                        "result",     "retry",         "retrydelay",  "count",
                        "dependency", "percent",       "last_update", "seq",
                        "time_start", "time_complete", "mac_address", "time_cumulative"})
    EXPECT_NE(text.find(std::string("\n\t<") + n + ">"), std::string::npos) << n;
  // The loop above finds names in any order, so the place of retrydelay ahead of count needs its
  // own check.
  EXPECT_LT(text.find("\t<retrydelay>"), text.find("\t<count>"));
  expectFull(fromXml<ZxWork>(text));
  // Assignment and copy construction are separate operations, so each gets a full check.
  ZxWork copy;
  copy = w;
  expectFull(copy);
  ZxWork cc(w);
  expectFull(cc);
}

TEST(ZxWorkText, WorkIdPartitionAndStatusPredicates) {
  ZxWork w;
  w.pid(7);
  EXPECT_EQ(w.workid(), ZxString("7:"));
  w.name("0010");
  EXPECT_EQ(w.workid(), ZxString("7:0010"));
  w.pid(1234);
  // sid gives the remainder of the process id: 1234 divided by 10 leaves 4.
  EXPECT_EQ(w.sid(10), 4);
  w.status(ZxStatus(ZxStatus::kWaiting));
  EXPECT_TRUE(w.waiting());
  // A waiting item already counts as active and assigned; once complete it is done and no longer
  // active.
  EXPECT_TRUE(w.active());
  EXPECT_TRUE(w.assigned());
  EXPECT_FALSE(w.done());
  // status() hands out the item's own status, so setting its text here changes w itself.
  w.status().value(ZxString("complete"));
  EXPECT_TRUE(w.complete());
  EXPECT_TRUE(w.done());
  EXPECT_FALSE(w.active());
  ZxWork n;
  n.host("abcdef", 3);
  EXPECT_EQ(n.host(), ZxString("abc"));
}

TEST(ZxWorkEncoding, ListHashAndContent) {
  ZxWorkList l;
  l.append(new ZxWork(full()));
  l.append(new ZxWork);
  ZxPack* p = ZxContent::make(zxtype::ZxWorkList);
  // lb and p are the same object, and the items belong to the list being read, so the checks must
  // come before delete p.
  auto* lb = dynamic_cast<ZxWorkList*>(p);
  ASSERT_NE(lb, nullptr);
  std::string bytes = packed(l);
  lb->unpack(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(lb->length(), 2);
  expectFull(*lb->get(0));
  delete p;
  p = ZxContent::make(zxtype::ZxWork);
  EXPECT_NE(dynamic_cast<ZxWork*>(p), nullptr);
  delete p;

  // The key is given by the caller and travels with the record, so the decoded hash answers to the
  // same "0010".
  ZxWorkHash h;
  h.set(new ZxWork(full()), "0010");
  ZxWorkHash hb = unpacked<ZxWorkHash>(packed(h));
  ASSERT_NE(hb.get("0010"), nullptr);
  expectFull(*hb.get("0010"));
  EXPECT_EQ(h.type(), zxtype::ZxWorkHash);
}

TEST(ZxHostStats, HandWrittenBytesAndRoundTrips) {
  ZxHostStats s;
  s.macaddress(ZxMacAddress(ZxString("00:1b:63:0a:0b:0c")));
  // Each figure is one less than its tag, 1 under tag 2 up to 6 under tag 7, so a shifted or
  // swapped field changes the bytes.
  s.user_load(1);
  s.system_load(2);
  s.user_memory(3);
  s.system_memory(4);
  s.user_swap(5);
  s.system_swap(6);
  std::string expect = kVersion + rec(1, zxtype::ZxMacAddress, str(1, "00:1B:63:0A:0B:0C")) +
                       i32(2, 1) + i32(3, 2) + i32(4, 3) + i32(5, 4) + i32(6, 5) + i32(7, 6);
  EXPECT_EQ(packed(s), expect);
  ZxHostStats b = unpacked<ZxHostStats>(expect);
  EXPECT_EQ(b.macaddress().value(), ZxString("00:1B:63:0A:0B:0C"));
  EXPECT_EQ(b.system_swap(), 6);
  std::string text = xml(s);
  for (const char* n : {"mac_address", "user_load", "system_load", "user_memory", "system_memory",
                        "user_swap", "system_swap"})
    EXPECT_NE(text.find(std::string("\n\t<") + n + ">"), std::string::npos) << n;
  ZxHostStats x = fromXml<ZxHostStats>(text);
  EXPECT_EQ(x.user_memory(), 3);
  EXPECT_EQ(x.macaddress().value(), ZxString("00:1B:63:0A:0B:0C"));
  ZxHostStats d;
  EXPECT_EQ(d.user_load(), 0);
  EXPECT_TRUE(d.macaddress().blank());
  ZxPack* p = ZxContent::make(zxtype::ZxHostStats);
  EXPECT_NE(dynamic_cast<ZxHostStats*>(p), nullptr);
  delete p;
}
