/*
 * Checks the packed bytes and the XML form of a password record, its list and a job id hash.
 * Expected bytes are assembled by hand from small field helpers, then compared with what packing
 * writes and fed to unpacking, so both directions are held to the same layout.
 */
#include <gtest/gtest.h>

#include "ZxJobIdHash.h"
#include "ZxPassword.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

TEST(ZxPasswordEncoding, HandWrittenBytesDecode) {
  ZxTime t;
  // The nested time is packed by itself first, and substr(4) cuts off its four version bytes,
  // because only the outer record carries a version.
  std::string bytes = kVersion + str(1, "ana") + str(2, "studio") + str(3, "x9") + i32(4, 1) +
                      i32(5, 1) + nested(6, 33, packed(t).substr(4));
  ZxPassword p;
  EXPECT_EQ(packed(p), kVersion + str(1, "") + str(2, "") + str(3, "") + i32(4, 0) + i32(5, 0) +
                           nested(6, 33, packed(t).substr(4)));
  ASSERT_EQ(unpack(p, bytes), ZxPack::kDecoded);
  EXPECT_EQ(text(p.user()), "ana");
  EXPECT_EQ(text(p.domain()), "studio");
  EXPECT_EQ(text(p.password()), "x9");
  EXPECT_EQ(p.verified(), 1);
  EXPECT_EQ(p.valid(), 1);
  EXPECT_TRUE(p.password().secure());
  EXPECT_EQ(packed(p), bytes);
}

TEST(ZxPasswordCopy, CopyAndListKeepEveryField) {
  ZxPassword p;
  p.user("ana");
  p.password("x9");
  p.valid(1);
  ZxPasswordList l;
  auto* q = new ZxPassword;
  q->copy(p);
  l.append(q);
  ZxPasswordList back;
  ASSERT_EQ(unpack(back, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(text(back.get(0)->user()), "ana");
  EXPECT_EQ(text(back.get(0)->password()), "x9");
  EXPECT_EQ(back.get(0)->valid(), 1);
  ZxPassword fromXml;
  // Success is 0 here, while the binary unpack reports kDecoded.
  ASSERT_EQ(unpackXML(fromXml, xml(p)), 0);
  EXPECT_EQ(text(fromXml.user()), "ana");
  EXPECT_NE(xml(p).find("<lastupdate>"), std::string::npos);
}

TEST(ZxJobIdHashEncoding, KeyAtTenJobIdAtThirty) {
  ZxJobIdHash h;
  h.set(new ZxJobId(12, 3), "12.3");
  // The hash writes its entry count first, then the key and the nested record of its one entry.
  EXPECT_EQ(packed(h),
            kVersion + i32(1, 1) + str(10, "12.3") + nested(30, 19, i32(1, 12) + i32(2, 3)));
  ZxJobIdHash back;
  ASSERT_EQ(unpack(back, packed(h)), ZxPack::kDecoded);
  ASSERT_NE(back.get("12.3"), nullptr);
  EXPECT_EQ(back.get("12.3")->subid(), 3);
  EXPECT_EQ(text(back.typeXML()), "job_id_hash");
}
