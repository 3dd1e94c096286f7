/*
 * Checks what assignment and duty records keep when encoded, decoded and copied. One helper builds
 * an assignment with known values, and the tests send it through the binary form, the XML form and
 * the copy calls. Each result lands in a separate object, so the expected values can only have
 * come through the path under test. Some fields are meant to stay behind, and the tests check
 * those as strictly as the ones that travel.
 */
#include <gtest/gtest.h>

#include "ZxAssignment.h"
#include "ZxDuty.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

namespace {
ZxAssignment filled() {
  ZxAssignment a;
  a.job().id(42);
  a.subjob().id(42);
  a.procid(100);
  a.threadid(101);
  a.order(3);
  // The four positions differ (10 to 13), so a mix-up between two of them changes a value that the
  // tests compare.
  a.outpos(10);
  a.errpos(11);
  a.outstartpos(12);
  a.errstartpos(13);
  a.develop(1);
  a.serveraddress(ZxAddress("10.0.0.1"));
  a.automounted("/mnt/a");
  a.host("node01");
  a.sid("s");
  a.port(7);
  a.work().set(new ZxWork, "42:1");
  a.variable().set(new ZxVariable, "v");
  return a;
}
}  // namespace

TEST(ZxAssignmentDefaults, NewAssignment) {
  ZxAssignment a;
  EXPECT_EQ(a.missing(), 1);
  EXPECT_EQ(a.started(), 0);
  EXPECT_EQ(a.develop(), 0);
  EXPECT_EQ(a.procid(), 0);
  EXPECT_EQ(a.threadid(), 0);
  EXPECT_EQ(a.order(), 0);
  EXPECT_EQ(a.outpos() + a.errpos() + a.outstartpos() + a.errstartpos(), 0);
}

TEST(ZxAssignmentEncoding, TagsInOrderAndMemoryOnlyFieldsLeftOut) {
  ZxAssignment a = filled();
  std::string bytes = packed(a);
  // Walk the top-level headers: tags 1 to 17 in order, nothing else.
  std::vector<int> tags;
  // Starts past the first four bytes, then reads one four-byte header per turn: a big-endian
  // 16-bit tag and a 16-bit code. It stops when no full header is left.
  for (size_t i = 4; i + 4 <= bytes.size();) {
    auto u = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    int tag = u(i) << 8 | u(i + 1), code = u(i + 2) << 8 | u(i + 3);
    tags.push_back(tag);
    i += 4;
    auto be = [&](size_t k) {
      return static_cast<size_t>(u(k) << 24 | u(k + 1) << 16 | u(k + 2) << 8 | u(k + 3));
    };
    // The code decides how far to skip. Code 1 takes 4 bytes and code 6 takes 1. Code 3 has a
    // length word before its data, so a length of 6 skips 10. Other codes have two words, the
    // second being the length. A wrong skip would read data as tags.
    i += code == 1 ? 4 : code == 6 ? 1 : code == 3 ? 4 + be(i) : 8 + be(i + 4);
  }
  std::vector<int> expect;
  for (int t = 1; t <= 17; ++t) expect.push_back(t);
  EXPECT_EQ(tags, expect);
  EXPECT_EQ(bytes.find("node01"), std::string::npos);

  // Mode 0 decodes the binary form and mode 1 the XML, so both must meet the same expectations.
  for (int mode = 0; mode < 2; ++mode) {
    ZxAssignment b;
    if (mode == 0) {
      ASSERT_EQ(unpack(b, bytes), ZxPack::kDecoded);
    } else {
      ASSERT_EQ(unpackXML(b, xml(a)), 0);
    }
    EXPECT_EQ(b.job().id(), 42) << mode;
    EXPECT_EQ(b.procid(), 100);
    EXPECT_EQ(b.threadid(), 101);
    EXPECT_EQ(b.order(), 3);
    EXPECT_EQ(b.outpos(), 10);
    EXPECT_EQ(b.errstartpos(), 13);
    EXPECT_EQ(b.develop(), 1);
    EXPECT_EQ(text(b.serveraddress().stringvalue()), "10.0.0.1");
    EXPECT_EQ(text(b.automounted()), "/mnt/a");
    EXPECT_NE(b.work().get("42:1"), nullptr);
    EXPECT_NE(b.variable().get("v"), nullptr);
    EXPECT_EQ(text(b.host()), "") << "memory only";
    EXPECT_EQ(text(b.sid()), "");
    EXPECT_EQ(b.port(), 0);
  }
  std::string x = xml(a);
  const char* order[] = {"<job>",         "<subjob>",      "<proc_id>",  "<thread_id>",
                         "<stats>",       "<outpos>",      "<errpos>",   "<work>",
                         "<develop>",     "<time_start>",  "<variable>", "<server_address>",
                         "<outstartpos>", "<errstartpos>", "<pathmap>",  "<automounted>",
                         "<order>"};
  // Each search starts at the previous hit, so a tag that appears only earlier fails. Stats and
  // pathmap must appear although filled() never sets them.
  size_t at = 0;
  for (const char* e : order) {
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    at = k;
  }
}

TEST(ZxAssignmentCopy, CopiesTheFixedSubsetOnly) {
  ZxAssignment a = filled();
  ZxAssignment b;
  // Values unlike those in the source show whether copy() leaves these fields alone or overwrites
  // or clears them.
  b.host("mine");
  b.sid("mine");
  b.port(9);
  b.copy(a);
  EXPECT_EQ(b.job().id(), 42);
  EXPECT_EQ(b.procid(), 100);
  EXPECT_EQ(b.order(), 3);
  EXPECT_EQ(b.develop(), 1);
  EXPECT_EQ(text(b.automounted()), "/mnt/a");
  EXPECT_EQ(text(b.serveraddress().stringvalue()), "10.0.0.1");
  EXPECT_EQ(text(b.host()), "mine");
  EXPECT_EQ(text(b.sid()), "mine");
  EXPECT_EQ(b.port(), 9);
  EXPECT_EQ(b.work().get("42:1"), nullptr);
  EXPECT_EQ(b.variable().get("v"), nullptr);
  // A newly constructed copy has no earlier host to keep, so it is empty rather than "node01".
  ZxAssignment c(a);
  EXPECT_EQ(text(c.host()), "");
  EXPECT_EQ(c.errpos(), 11);
}

TEST(ZxDuty, WireOrderCopyAndPreempt) {
  ZxDuty d;
  d.job().id(7);
  d.host().name("node01");
  d.preempt(1);
  std::string bytes = packed(d);
  // Stops before substr(4, 4), which throws if the string is shorter than 4 bytes.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(4, 4), head(2, 4)) << "the instance comes first";
  ZxDuty back;
  ASSERT_EQ(unpack(back, bytes), ZxPack::kDecoded);
  EXPECT_EQ(back.job().id(), 7);
  EXPECT_EQ(text(back.host().name()), "node01");
  EXPECT_EQ(back.preempt(), 0) << "memory only";
  // Unlike the binary round trip, the copy constructor carries preempt over.
  ZxDuty c(d);
  EXPECT_EQ(c.preempt(), 1);
  EXPECT_EQ(text(c.host().name()), "node01");
  ZxDuty fromXml;
  ASSERT_EQ(unpackXML(fromXml, xml(d)), 0);
  EXPECT_EQ(fromXml.job().id(), 7);
  ZxDutyList l;
  l.append(new ZxDuty(d));
  ZxDutyList lb;
  ASSERT_EQ(unpack(lb, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(lb.length(), 1);
  EXPECT_EQ(text(lb.get(0)->host().name()), "node01");
}
