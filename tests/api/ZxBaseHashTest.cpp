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

std::string text(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// Keys in slot order, through the lending keys() call.
template <class H>
std::vector<std::string> slotKeys(const H& h) {
  ZxStringList l;
  h.keys(l);
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.push_back(text(*l.get(i)));
  l.release();
  return out;
}

// Distinct keys that all hash alike: "ab" and "ha" share a hash value and a length, so every
// sequence of n such blocks has the same hash too (2^n keys).
std::vector<std::string> sameHashKeys(int blocks) {
  std::vector<std::string> out;
  for (int m = 0; m < (1 << blocks); ++m) {
    std::string k;
    for (int b = 0; b < blocks; ++b) k += (m >> b) & 1 ? "ha" : "ab";
    out.push_back(k);
  }
  return out;
}

// A 12-byte key of hash value h: digits of h in base 7, each raised to a printable byte.
std::string keyOfHash(uint32_t h) {
  uint32_t raise = 0, power = 1;
  for (int i = 0; i < 12; ++i, power *= 7u) raise += 48u * power;
  uint64_t rest = static_cast<uint32_t>(h - raise);
  std::string k;
  for (int i = 0; i < 12; ++i, rest /= 7) k += static_cast<char>('0' + rest % 7);
  return k;
}

class JobHash : public ::testing::Test {
 protected:
  void SetUp() override { base = Job::live; }
  void TearDown() override { EXPECT_EQ(Job::live, base) << "jobs leaked or freed twice"; }
  int alive() const { return Job::live - base; }
  int base = 0;
};

}  // namespace

TEST(ZxHashValue, SumOfSignedBytesTimesPowersOfSeven) {
  struct {
    ZxString key;
    uint32_t h;
  } cases[] = {{"", 0u},
               {"abc", 5634u},
               {"ab", 783u},
               {"ha", 783u},
               {ZxString("\xE9", 1), 4294967273u},
               {ZxString("\0", 1), 0u}};
  for (const auto& c : cases) EXPECT_EQ(zx_hash_value(c.key), c.h) << text(c.key);
  // Wraps in 32 bits instead of overflowing.
  uint32_t sum = 0, power = 1;
  for (int i = 0; i < 40; ++i, power *= 7) sum += 127u * power;
  EXPECT_EQ(zx_hash_value(ZxString(std::string(40, '\x7f'))), sum);
}

TEST(ZxHashProbe, StepsOfAbAtCapacity17) {
  std::vector<int> slots;
  for (int j = 0; j < zx_hash_walk(17); ++j) slots.push_back(zx_hash_slot(783, 17, j));
  EXPECT_EQ(slots, (std::vector<int>{1, 5, 9, 0, 16, 14, 10, 2}));
}

TEST(ZxHashProbe, LargeStepsWrapWithoutOverflow) {
  // Steps 31 and 32 shift 4 by 30 and 31 bits: 0 in 32 bits; step 33 starts over.
  uint32_t h = 4294967273u;
  int c = 1000003;
  EXPECT_EQ(zx_hash_slot(h, c, 31), static_cast<int>(h % c));
  EXPECT_EQ(zx_hash_slot(h, c, 32), static_cast<int>(h % c));
  EXPECT_EQ(zx_hash_slot(h, c, 33), zx_hash_slot(h, c, 1));
  EXPECT_EQ(zx_hash_slot(h, c, 30), static_cast<int>((h + (1u << 31)) % c));
  EXPECT_EQ(zx_hash_walk(3), 1);
  EXPECT_EQ(zx_hash_walk(61), 30);
  EXPECT_EQ(zx_hash_walk(1 << 30), 31);
}

TEST(ZxBaseHashLayout, InsertionFollowsTheProbeWalkThenGrows) {
  ZxStringHash h;
  // One-byte keys sit in their home slots 1, 5, 9, 0, 16, 14, 10: the first seven of "ab"'s walk.
  for (char b : {1, 5, 9, 0, 16, 14, 10}) h.set(new ZxString("v"), ZxString(&b, 1));
  h.set(new ZxString("ab"), "ab");
  EXPECT_EQ(h.capacity(), 17);
  std::vector<std::string> keys = slotKeys(h);
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[2], "ab");  // slots 0, 1, then 2: the walk's last slot

  // "ha" has the same walk and finds every slot of it taken although 9 slots are free.
  std::srand(7);
  int r = std::rand();
  std::srand(7);
  h.set(new ZxString("ha"), "ha");
  EXPECT_EQ(h.capacity(), 4 * 17 + r % 100 + 1);
  EXPECT_EQ(h.count(), 9);
  EXPECT_EQ(text(*h.get("ab")), "ab");
  EXPECT_EQ(text(*h.get("ha")), "ha");
  for (char b : {1, 5, 9, 0, 16, 14, 10}) EXPECT_NE(h.get(ZxString(&b, 1)), nullptr);
}

TEST(ZxBaseHashLayout, GrowthFrom17LandsIn69To168AndKeepsEveryKey) {
  for (unsigned seed : {1u, 2u, 99u, 12345u}) {
    std::srand(seed);
    ZxStringHash h;
    for (int i = 0; i < 12; ++i) h.set(new ZxString(i), ZxString(i));
    EXPECT_EQ(h.capacity(), 17);
    h.resize();
    EXPECT_GE(h.capacity(), 69);
    EXPECT_LE(h.capacity(), 168);
    EXPECT_EQ(h.count(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(*h.get(ZxString(i)), ZxString(i)) << seed;
  }
}

// Fresh tables read shared empty slots until their first entry: what one table stores, grows,
// removes or copies must never show in another.
TEST(ZxBaseHashLayout, FreshTablesShareNothing) {
  ZxStringHash a, b;
  EXPECT_EQ(a.capacity(), 17);
  EXPECT_EQ(a.get("k"), nullptr);
  EXPECT_EQ(a.remove("k"), nullptr);
  EXPECT_TRUE(slotKeys(a).empty());
  a.set(new ZxString("va"), "k");
  EXPECT_EQ(b.get("k"), nullptr);
  EXPECT_TRUE(slotKeys(b).empty());
  EXPECT_EQ(text(*a.get("k")), "va");

  ZxIntHash grown, copied, empty;
  grown.resize();  // an empty table grows without entries
  EXPECT_GT(grown.capacity(), 17);
  grown.set(3, "three");
  copied.copy(empty);
  EXPECT_EQ(copied.capacity(), 17);
  copied.set(4, "four");
  EXPECT_EQ(empty.get("four"), 0);
  EXPECT_EQ(empty.count(), 0);
  EXPECT_EQ(ZxIntHash().get("three"), 0);
  EXPECT_EQ(grown.get("three"), 3);
  EXPECT_EQ(copied.get("four"), 4);
}

TEST(ZxBaseHashLayout, ManyKeysGrowAndAllAreFound) {
  ZxIntHash h;
  for (int i = 0; i < 20000; ++i) h.set(i, ZxString("key") + i);
  EXPECT_EQ(h.count(), 20000);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(h.get(ZxString("key") + i), i);
  EXPECT_EQ(h.get("key20000"), 0);
}

TEST_F(JobHash, SetReplacesGetLendsRemoveHandsBack) {
  {
    zxtest::JobLabelHash h;
    EXPECT_EQ(h.get("a"), nullptr);
    EXPECT_EQ(h.remove("a"), nullptr);
    ZxString key = "a";
    h.set(new Job("first", 1), key);
    key = "changed";  // the hash holds its own copy of the key
    EXPECT_EQ(h.get("a")->name, ZxString("first"));
    h.set(new Job("second", 2), "a");
    EXPECT_EQ(h.count(), 1);
    EXPECT_EQ(alive(), 1);  // the first job was deleted
    EXPECT_EQ(h.get("a")->priority, 2);

    // Setting the value already held under the key keeps it alive.
    Job* held = h.get("a");
    h.set(held, "a");
    EXPECT_EQ(h.get("a"), held);
    EXPECT_EQ(held->priority, 2);
    EXPECT_EQ(h.count(), 1);

    h.set(new Job("b", 3), "b");
    Job* b = h.remove("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->priority, 3);
    EXPECT_EQ(h.get("b"), nullptr);
    EXPECT_EQ(h.remove("b"), nullptr);
    EXPECT_EQ(h.count(), 1);
    delete b;  // the caller's now
    EXPECT_EQ(alive(), 1);
  }
  EXPECT_EQ(alive(), 0);  // destruction deleted the rest
}

TEST_F(JobHash, SameHashKeysAndReuseOfRemovedSlots) {
  zxtest::JobLabelHash h;
  h.set(new Job("ab", 1), "ab");  // slot 1
  h.set(new Job("ha", 2), "ha");  // slot 5, past "ab"
  EXPECT_EQ(h.get("ab")->priority, 1);
  EXPECT_EQ(h.get("ha")->priority, 2);
  delete h.remove("ab");  // slot 1 removed, "ha" still found past it
  EXPECT_EQ(h.get("ha")->priority, 2);
  h.set(new Job("ha", 3), "ha");  // replaces the entry past the hole, no second "ha"
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(slotKeys(h), (std::vector<std::string>{"ha"}));
  h.set(new Job("ab", 4), "ab");  // a new key takes the removed slot
  EXPECT_EQ(slotKeys(h), (std::vector<std::string>{"ab", "ha"}));
  EXPECT_EQ(h.count(), 2);
}

TEST_F(JobHash, KeysAndValuesLendCopykeysGives) {
  zxtest::JobLabelHash h;
  for (const char* k : {"x", "y", "z"}) h.set(new Job(k, 0), k);
  {
    ZxStringList keys;
    keys.append(new ZxString("old item"));  // deleted by keys()
    h.keys(keys);
    EXPECT_EQ(keys.length(), 3);
    keys.release();  // lent: the hash still owns them
  }
  {
    zxtest::JobList values;
    values.append(new Job("old", 0));
    h.values(values);
    ASSERT_EQ(values.length(), 3);
    EXPECT_EQ(alive(), 3);
    EXPECT_EQ(values.get(0), h.get(slotKeys(h)[0]));
    values.release();
  }
  {
    ZxStringList copies;
    h.copykeys(copies);  // owned by the list: destroyed with it
    EXPECT_EQ(copies.join(","), ZxString("x,y,z"));
  }
  EXPECT_EQ(slotKeys(h), (std::vector<std::string>{"x", "y", "z"}));  // slots 1, 2, 3
  EXPECT_EQ(alive(), 3);
}

// values() matches keys() slot for slot: an entry set with a null value gives a null.
TEST_F(JobHash, ValuesGiveOnePerOccupiedSlotNullsIncluded) {
  zxtest::JobLabelHash h;
  h.set(new Job("x", 1), "x");  // slot 1
  h.set(nullptr, "y");          // slot 2
  h.set(new Job("z", 3), "z");  // slot 3
  zxtest::JobList values;
  h.values(values);
  std::vector<Job*> got;
  for (int i = 0; i < values.length(); ++i) got.push_back(values.get(i));
  values.release();  // lent: the hash still owns them
  EXPECT_EQ(got, (std::vector<Job*>{h.get("x"), nullptr, h.get("z")}));
  EXPECT_EQ(alive(), 2);
}

TEST_F(JobHash, CopyMirrorsTheLayoutDeeply) {
  zxtest::JobLabelHash src;
  std::srand(3);
  for (int i = 0; i < 40; ++i) src.set(new Job("j", i), ZxString("k") + i);
  for (int i = 0; i < 40; i += 3) delete src.remove(ZxString("k") + i);
  zxtest::JobLabelHash dst;
  dst.set(new Job("gone", 0), "gone");
  dst.copy(src);
  EXPECT_EQ(dst.capacity(), src.capacity());
  EXPECT_EQ(dst.count(), src.count());
  EXPECT_EQ(slotKeys(dst), slotKeys(src));
  EXPECT_EQ(dst.get("gone"), nullptr);
  for (int i = 0; i < 40; ++i) {
    ZxString k = ZxString("k") + i;
    if (i % 3 == 0) {
      EXPECT_EQ(dst.get(k), nullptr);
      continue;
    }
    ASSERT_NE(dst.get(k), nullptr);
    EXPECT_NE(dst.get(k), src.get(k));
    EXPECT_EQ(dst.get(k)->priority, i);
  }
  dst.get("k1")->priority = 100;
  EXPECT_EQ(src.get("k1")->priority, 1);
  // Removed slots are this copy's own: reusing one does not disturb the source.
  dst.set(new Job("new", 7), "k0");
  EXPECT_EQ(src.get("k0"), nullptr);

  Job* held = src.get("k2");
  src.copy(src);  // no-op
  EXPECT_EQ(src.get("k2"), held);
  EXPECT_EQ(src.count(), 26);

  zxtest::JobLabelHash byCtor(src);
  EXPECT_EQ(slotKeys(byCtor), slotKeys(src));
}

TEST(ZxIntHashValues, AbsentIsZeroAndCopyKeepsLayout) {
  ZxIntHash h;
  EXPECT_EQ(h.get("none"), 0);
  h.set(0, "zero");
  h.set(5, "five");
  h.set(6, "five");
  EXPECT_EQ(h.count(), 2);
  EXPECT_EQ(h.get("zero"), 0);
  EXPECT_EQ(h.get("five"), 6);
  ZxIntHash c;
  c.copy(h);
  h.copy(h);
  EXPECT_EQ(slotKeys(c), slotKeys(h));
  EXPECT_EQ(c.get("five"), 6);
}

// 32 or more keys with one hash value share one walk of at most 31 slots: growth cannot place
// them, so the table stops growing once it is sparse and places them past the walk instead.
TEST_F(JobHash, KeysSharingOneHashValueStayBoundedAndFound) {
  for (int blocks : {5, 6, 10}) {
    SCOPED_TRACE(blocks);
    std::vector<std::string> keys = sameHashKeys(blocks);
    int n = static_cast<int>(keys.size());
    for (const std::string& k : keys) ASSERT_EQ(zx_hash_value(k), zx_hash_value(keys[0]));
    zxtest::JobLabelHash h;
    for (int i = 0; i < n; ++i) ASSERT_TRUE(h.set(new Job("v", i), keys[i]));
    EXPECT_EQ(h.count(), n);
    EXPECT_LE(h.capacity(), 32 * (n + 1) + 100);
    for (int i = 0; i < n; ++i) ASSERT_EQ(h.get(keys[i])->priority, i) << keys[i];

    // Setting again replaces (no second entry), removal and re-insertion still work.
    for (int i = 0; i < n; i += 2) h.set(new Job("w", -i), keys[i]);
    EXPECT_EQ(h.count(), n);
    EXPECT_EQ(static_cast<int>(slotKeys(h).size()), n);
    for (int i = 1; i < n; i += 2) delete h.remove(keys[i]);
    EXPECT_EQ(h.count(), n / 2);
    for (int i = 0; i < n; ++i) {
      Job* j = h.get(keys[i]);
      if (i % 2) {
        EXPECT_EQ(j, nullptr);
      } else {
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->priority, -i);
      }
    }
    for (int i = 1; i < n; i += 2) h.set(new Job("again", i), keys[i]);
    EXPECT_EQ(h.count(), n);

    // Copies, growth and the binary form keep them all.
    zxtest::JobLabelHash c(h);
    c.resize();
    h.pack();
    zxtest::JobLabelHash back;
    ASSERT_EQ(back.unpack(h.packContents(), h.packSize()), ZxPack::kDecoded);
    for (auto* t : {&c, &back}) {
      EXPECT_EQ(t->count(), n);
      for (int i = 0; i < n; ++i) ASSERT_NE(t->get(keys[i]), nullptr) << keys[i];
    }
    EXPECT_EQ(c.get(keys[2])->priority, -2);
  }
}

// Keys whose hash values lie one walk step from a group's shared hash value take the group's
// walk slots at every capacity. Growth must still stop: all are stored in a table whose size
// follows the count, not the address space.
TEST(ZxIntHashValues, KeysCrowdingOneWalkWithDistinctHashValuesStayBounded) {
  std::vector<std::string> group = sameHashKeys(6);
  const uint32_t shared = zx_hash_value(group[0]);
  std::vector<std::string> keys;
  for (int j = 0; j < 10; ++j) keys.push_back(keyOfHash(shared + (4u << j)));
  for (const std::string& k : keys) ASSERT_NE(zx_hash_value(k), shared) << k;
  ASSERT_EQ(zx_hash_value(keys[3]), shared + 32u);
  keys.insert(keys.end(), group.begin(), group.end());
  const int n = static_cast<int>(keys.size());

  std::srand(1);
  ZxIntHash h;
  for (int i = 0; i < n; ++i) h.set(i + 1, keys[i]);
  EXPECT_EQ(h.count(), n);
  EXPECT_LE(h.capacity(), 4 * 64 * (n + 1) + 100);
  for (int i = 0; i < n; ++i) ASSERT_EQ(h.get(keys[i]), i + 1) << keys[i];
}

TEST(ZxIntHashValues, KeysSharingOneHashValue) {
  std::vector<std::string> keys = sameHashKeys(8);
  ZxIntHash h;
  for (int i = 0; i < 256; ++i) h.set(i + 1, keys[i]);
  EXPECT_EQ(h.count(), 256);
  EXPECT_LE(h.capacity(), 32 * 257 + 100);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(h.get(keys[i]), i + 1);
  EXPECT_EQ(h.get("abababababababha"
                  "x"),
            0);
}
