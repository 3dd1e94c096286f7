/*
 * Checks the supe record and its list in binary and XML form. The first test builds the whole
 * default record by hand, the second decodes a partial one, and the third sends a filled record
 * through binary, XML and assignment and expects the same fields each time.
 */
#include <gtest/gtest.h>

#include "ZxPayloadBytes.h"
#include "ZxSupe.h"

using namespace zxbytes;

TEST(ZxSupeEncoding, DefaultEntriesInWireOrder) {
  ZxSupe s;
  ZxAddress address;
  ZxState state;
  ZxTime time;
  // A nested record carries no version mark of its own, so the first four bytes are cut from each
  // separately packed part. The second argument is the type id of the part, such as 13 for the
  // address.
  std::string expect = kVersion + str(1, "") + nested(2, 13, packed(address).substr(4)) +
                       nested(3, 8, packed(state).substr(4)) + i32(4, 0) + i32(5, -1) +
                       nested(6, 33, packed(time).substr(4)) + i32(7, 0) + str(8, "") + str(9, "");
  EXPECT_EQ(packed(s), expect);
}

TEST(ZxSupeEncoding, MissingIdKeepsMinusOne) {
  ZxSupe s;
  // The id entry is left out on purpose. Decoding must keep the default of -1, since 0 would look
  // like a real id.
  ASSERT_EQ(unpack(s, kVersion + str(9, "north") + str(1, "supe1") + i32(7, 12) + i32(4, 3)),
            ZxPack::kDecoded);
  EXPECT_EQ(s.id(), -1);
  EXPECT_EQ(text(s.name()), "supe1");
  EXPECT_EQ(text(s.region()), "north");
  EXPECT_EQ(s.total(), 12);
  EXPECT_EQ(s.flags(), 3);
}

TEST(ZxSupeEncoding, RoundTripsAndCopies) {
  ZxSupe s;
  s.name("supe1");
  s.domain("farm");
  s.region("north");
  s.address(ZxAddress("10.0.0.7"));
  s.flags(5);
  s.id(2);
  s.total(40);
  // Each pass starts from a new record, so nothing carried over from an earlier way of copying can
  // satisfy the checks.
  for (int mode = 0; mode < 3; ++mode) {
    ZxSupe b;
    if (mode == 0) {
      ASSERT_EQ(unpack(b, packed(s)), ZxPack::kDecoded);
    } else if (mode == 1) {
      ASSERT_EQ(unpackXML(b, xml(s)), 0);
    } else {
      b = s;
    }
    EXPECT_EQ(text(b.name()), "supe1") << mode;
    EXPECT_EQ(text(b.domain()), "farm") << mode;
    EXPECT_EQ(text(b.region()), "north") << mode;
    EXPECT_EQ(text(b.address().stringvalue()), "10.0.0.7") << mode;
    EXPECT_EQ(b.flags(), 5) << mode;
    EXPECT_EQ(b.id(), 2) << mode;
    EXPECT_EQ(b.total(), 40) << mode;
  }
  std::string x = xml(s);
  const char* order[] = {"<name>",     "<address>", "<state>",  "<flags>", "<id>",
                         "<lastsync>", "<total>",   "<domain>", "<region>"};
  size_t at = 0;
  for (const char* e : order) {
    // Searching onward from the last hit proves order as well as presence.
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    at = k;
  }
  ZxSupeList l;
  l.append(new ZxSupe(s));
  ZxSupeList back;
  ASSERT_EQ(unpack(back, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(back.get(0)->id(), 2);
}
