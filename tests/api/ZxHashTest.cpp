#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZxIntHash.h"
#include "ZxStringHash.h"
#include "ZxStringList.h"
#include "ZxTestRecords.h"

using zxtest::Job;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fields(ZxPack& r) {
  r._package();
  const auto* p = reinterpret_cast<const unsigned char*>(r.packContents());
  return Bytes(p, p + r.packSize());
}

int decode(ZxPack& r, const Bytes& b) {
  return r._unpack(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes i32(short tag, int v) {
  auto u = static_cast<unsigned>(v);
  return {static_cast<unsigned char>(tag >> 8),
          static_cast<unsigned char>(tag),
          0,
          1,
          static_cast<unsigned char>(u >> 24),
          static_cast<unsigned char>(u >> 16),
          static_cast<unsigned char>(u >> 8),
          static_cast<unsigned char>(u)};
}

Bytes str(short tag, const std::string& s) {
  Bytes b = i32(tag, static_cast<int>(s.size()));
  b[3] = 3;
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

}  // namespace

// "b" hashes to 98 (slot 13), "a" to 97 (slot 12): pairs go out in slot order, not in the
// order they were set.
TEST(ZxStringHashPack, TwoKeysInSlotOrder) {
  ZxStringHash h;
  h.set(new ZxString("y"), "b");
  h.set(new ZxString("x"), "a");
  const Bytes expect = {0, 1,    0, 1, 0, 0, 0, 2,                                       // count 2
                        0, 0x0A, 0, 3, 0, 0, 0, 1, 'a', 0, 0x1E, 0, 3, 0, 0, 0, 1, 'x',  //
                        0, 0x0A, 0, 3, 0, 0, 0, 1, 'b', 0, 0x1E, 0, 3, 0, 0, 0, 1, 'y'};
  EXPECT_EQ(fields(h), expect);

  ZxStringHash back;
  ASSERT_EQ(decode(back, expect), ZxPack::kDecoded);
  EXPECT_EQ(back.count(), 2);
  EXPECT_EQ(*back.get("a"), ZxString("x"));
  EXPECT_EQ(*back.get("b"), ZxString("y"));
}

// At 128 slots the walk of a hash value of 48 mod 128 has six slots: 48, 52, 56, 64, 80 and 112
// (the steps of 128 and more land on 48 again). Filled by one-byte keys sitting in their home
// slots, it is full with 121 slots free: the next key of that walk grows the table, and the
// pairs then go out in the grown table's slot order.
TEST(ZxIntHashPack, AFullWalkGrowsEvenASparseTable) {
  unsigned seed = 1;
  for (std::srand(seed); std::rand() % 100 != 59; std::srand(++seed)) ASSERT_LT(seed, 100000u);
  std::srand(seed);
  ZxIntHash h;
  h.resize();  // 4 * 17 + 59 + 1
  ASSERT_EQ(h.capacity(), 128);
  const char* walk[] = {"0", "4", "8", "@", "P", "p"};  // hash values 48, 52, 56, 64, 80, 112
  for (int i = 0; i < 6; ++i) h.set(i + 1, walk[i]);
  ASSERT_EQ(zx_hash_value("Ck"), 67u + 7u * 107u);  // 816, 48 mod 128

  std::srand(7);
  const int grown = 4 * 128 + std::rand() % 100 + 1;
  std::srand(7);
  h.set(7, "Ck");
  EXPECT_EQ(h.capacity(), grown);
  // At 513 to 612 slots the one-byte keys stay home and "Ck" lands at 816 - capacity, past them.
  const Bytes expect = i32(1, 7) + str(10, "0") + i32(30, 1) + str(10, "4") + i32(30, 2) +
                       str(10, "8") + i32(30, 3) + str(10, "@") + i32(30, 4) + str(10, "P") +
                       i32(30, 5) + str(10, "p") + i32(30, 6) + str(10, "Ck") + i32(30, 7);
  EXPECT_EQ(fields(h), expect);
  ZxStringList keys;
  h.keys(keys);
  EXPECT_EQ(keys.join(","), ZxString("0,4,8,@,P,p,Ck"));
  keys.release();
}

TEST(ZxIntHashPack, IntegerValuesUnderTag30) {
  ZxIntHash h;
  h.set(-2, "b");
  h.set(0x01020304, "a");
  EXPECT_EQ(fields(h), i32(1, 2) + str(10, "a") + i32(30, 0x01020304) + str(10, "b") + i32(30, -2));
  ZxIntHash back;
  back.set(9, "kept");
  ASSERT_EQ(decode(back, fields(h)), ZxPack::kDecoded);
  EXPECT_EQ(back.count(), 3);
  EXPECT_EQ(back.get("a"), 0x01020304);
  EXPECT_EQ(back.get("b"), -2);
  EXPECT_EQ(back.get("kept"), 9);
}

TEST(ZxHashPack, RecordValuesAreNestedRecords) {
  zxtest::JobLabelHash h;
  h.set(new Job("n", 5), "a");
  Bytes job = str(1, "n") + i32(2, 5);
  Bytes nested = {0, 0x1E,          0, 4, 0, 0,
                  0, zxtype::ZxJob, 0, 0, 0, static_cast<unsigned char>(job.size())};
  EXPECT_EQ(fields(h), i32(1, 1) + str(10, "a") + nested + job);

  zxtest::JobLabelHash back;
  ASSERT_EQ(decode(back, fields(h)), ZxPack::kDecoded);
  ASSERT_NE(back.get("a"), nullptr);
  EXPECT_EQ(back.get("a")->name, ZxString("n"));
  EXPECT_EQ(back.get("a")->priority, 5);
}

TEST(ZxHashPack, EmptyAndNullValues) {
  ZxStringHash h;
  EXPECT_EQ(fields(h), i32(1, 0));
  // A count of 0 reads no pairs, even when pairs follow.
  ASSERT_EQ(decode(h, i32(1, 0) + str(10, "a") + str(30, "x")), ZxPack::kDecoded);
  EXPECT_EQ(h.count(), 0);
  // An entry without a value is counted but not written.
  h.set(nullptr, "a");
  h.set(new ZxString("y"), "b");
  EXPECT_EQ(fields(h), i32(1, 2) + str(10, "b") + str(30, "y"));
}

TEST(ZxHashPack, DecodingReadsEveryPairAndMergesIntoTheHash) {
  ZxStringHash h;
  h.set(new ZxString("old"), "a");
  h.set(new ZxString("kept"), "k");
  // The count is not a bound: three pairs follow a count of 1. An equal key replaces.
  Bytes data = i32(1, 1) + str(10, "a") + str(30, "new") + str(10, "b") + str(30, "2") +
               str(10, "c") + str(30, "3");
  ASSERT_EQ(decode(h, data), ZxPack::kDecoded);
  EXPECT_EQ(h.count(), 4);
  EXPECT_EQ(*h.get("a"), ZxString("new"));
  EXPECT_EQ(*h.get("b"), ZxString("2"));
  EXPECT_EQ(*h.get("k"), ZxString("kept"));
}

TEST(ZxHashPack, OddFieldsGiveEmptyKeysAndDefaultValues) {
  struct Case {
    const char* name;
    Bytes data;
    std::string key;    // the key expected in the hash
    std::string value;  // its value
  } cases[] = {
      {"key under another tag", i32(1, 1) + str(11, "a") + str(30, "x"), "", "x"},
      {"value under another tag", i32(1, 1) + str(10, "a") + str(31, "x"), "a", ""},
      {"value of another type", i32(1, 1) + str(10, "a") + i32(30, 7), "a", ""},
      {"no value field", i32(1, 1) + str(10, "a"), "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZxStringHash h;
    ASSERT_EQ(decode(h, c.data), ZxPack::kDecoded);
    ASSERT_EQ(h.count(), 1);
    ASSERT_NE(h.get(c.key), nullptr);
    EXPECT_EQ(std::string(h.get(c.key)->value(), h.get(c.key)->length()), c.value);
  }
}

TEST(ZxHashPack, CutShortDataKeepsWhatWasRead) {
  ZxStringHash h;
  Bytes data = i32(1, 2) + str(10, "a") + str(30, "x") + str(10, "b");
  data.push_back(0);  // a field header cut short
  EXPECT_EQ(decode(h, data), ZxPack::kDecoded);
  EXPECT_EQ(*h.get("a"), ZxString("x"));
  ZxStringHash g;
  Bytes bad = i32(1, 1) + str(10, "a") + Bytes{0, 0x1E, 0, 3, 0x7F, 0, 0, 0, 'x'};
  EXPECT_EQ(decode(g, bad), ZxPack::kPartial);
  EXPECT_EQ(g.count(), 1);  // the pair is kept with an empty value
}
