/*
 * Checks how a request, made of a reservation and a subjob, is encoded: the satisfied flag is
 * copied between objects but not written, and a part absent from the bytes keeps its default.
 */
#include <gtest/gtest.h>

#include "ZxPayloadBytes.h"
#include "ZxRequest.h"

using namespace zxbytes;

TEST(ZxRequest, SatisfiedIsNeverEncodedButCopied) {
  ZxRequest clear, set;
  set.satisfied(1);
  EXPECT_EQ(packed(set), packed(clear));
  ZxReservation r;
  ZxSubjob s;
  // substr(4) drops the version bytes of each part, because only the outermost record carries a
  // version.
  EXPECT_EQ(packed(clear),
            kVersion + nested(1, 27, packed(r).substr(4)) + nested(2, 4, packed(s).substr(4)));
  ZxRequest back;
  ASSERT_EQ(unpack(back, packed(set)), ZxPack::kDecoded);
  EXPECT_EQ(back.satisfied(), 0);
  ZxRequest c(set);
  EXPECT_EQ(c.satisfied(), 1);
}

TEST(ZxRequest, OnlyTheInstanceGivenLeavesADefaultReservation) {
  ZxSubjob s;
  s.id(77);
  ZxRequest r;
  ASSERT_EQ(unpack(r, kVersion + nested(2, 4, packed(s).substr(4))), ZxPack::kDecoded);
  EXPECT_EQ(r.subjob().id(), 77);
  ZxReservation none;
  EXPECT_EQ(packed(r.reservation()), packed(none));
  ZxRequestList l;
  l.append(new ZxRequest(r));
  ZxRequestList lb;
  ASSERT_EQ(unpack(lb, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(lb.length(), 1);
  EXPECT_EQ(lb.get(0)->subjob().id(), 77);
  ZxRequest fromXml;
  ASSERT_EQ(unpackXML(fromXml, xml(r)), 0);
  EXPECT_EQ(fromXml.subjob().id(), 77);
}
