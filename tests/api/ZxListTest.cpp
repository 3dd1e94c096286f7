/*
 * Checks the list classes from two sides, as growing arrays that own their elements and as packed
 * records. Helpers build packed bytes by hand, so encoder output is compared with a separate
 * description of the layout and the decoder also gets input no list here would write. A fixture
 * compares the number of live jobs before and after a test to follow ownership. An element given
 * to a list is the list's to delete until it is taken out, replaced or released; from then on the
 * caller answers for it. Sorting is checked for its result and for the comparisons it spends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ZxOptionList.h"
#include "ZxStringList.h"
#include "ZxTestRecords.h"

using zxtest::Job;

namespace {
using Bytes = std::vector<unsigned char>;

// Reads by index, so the texts come in list order whichever slots they occupy. Passing the length
// along with the pointer keeps a zero byte inside a text, where a plain C string copy would stop.
std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}

// The list takes over the new strings. A test that takes one out again with shift, pop or remove
// has to delete it.
ZxStringList strings(std::initializer_list<const char*> texts) {
  ZxStringList l;
  for (const char* t : texts) l.append(new ZxString(t));
  return l;
}

int decode(ZxPack& r, const Bytes& b) {
  return r._unpack(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

// The left side is taken by value, so a chain of + extends a temporary and leaves the named
// operands unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A field header is two bytes of tag, high byte first, and two of code. The code's high byte is
// fixed at 0, so codes must stay below 256. The body goes in unchanged and must bring its own
// length where the code needs one: tag 10, code 3 and the text "a" give 00 0A 00 03 00 00 00 01
// 61.
Bytes field(short tag, short code, const Bytes& body) {
  return Bytes{static_cast<unsigned char>(tag >> 8), static_cast<unsigned char>(tag), 0,
               static_cast<unsigned char>(code)} +
         body;
}

// Goes through unsigned so that negative values shift cleanly: -1 becomes FF FF FF FF, used below
// as a negative item length.
Bytes be32(int v) {
  auto u = static_cast<unsigned>(v);
  return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
          static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
}

// A packed list starts with its element count at tag 1, and the items follow at tag 10. count(2)
// is 00 01 00 01 00 00 00 02.
Bytes count(int n) {
  return field(1, 1, be32(n));
}
Bytes item(const std::string& s) {
  return field(10, 3, be32(static_cast<int>(s.size())) + Bytes(s.begin(), s.end()));
}

// Counts live jobs, so that tests see what a list deletes and what it leaves alone.
class JobOwnership : public ::testing::Test {
 protected:
  // Job::live is shared between tests, so alive() reports the difference from its value at the
  // start.
  void SetUp() override { base = Job::live; }
  // Runs after the test body has returned, when lists and jobs local to it are already destroyed.
  void TearDown() override { EXPECT_EQ(Job::live, base) << "jobs leaked or freed twice"; }
  int alive() const { return Job::live - base; }
  int base = 0;
};

}  // namespace

TEST(ZxStringListPack, GoldenBytes) {
  ZxStringList l;
  l.append(new ZxString("a"));
  l.append(new ZxString("bc"));
  l._package();
  const Bytes expect = {0, 1, 0,    1, 0,    0, 0, 2, 0, 0x0A, 0, 3,    0,   0,
                        0, 1, 0x61, 0, 0x0A, 0, 3, 0, 0, 0,    2, 0x62, 0x63};
  // The count takes 8 bytes, "a" takes 4 + 4 + 1 and "bc" 4 + 4 + 2, together 27.
  ASSERT_EQ(l.packSize(), 27);
  EXPECT_EQ(Bytes(l.packContents(), l.packContents() + 27), expect);

  ZxStringList back;
  // The element already held shows that unpacking appends and does not clear the list first.
  back.append(new ZxString("kept"));
  ASSERT_EQ(back._unpack(l.packContents(), l.packSize()), 0);
  EXPECT_EQ(items(back), (std::vector<std::string>{"kept", "a", "bc"}));
}

TEST(ZxStringListPack, EmptyListIsTheCountAlone) {
  ZxStringList l;
  l._package();
  EXPECT_EQ(Bytes(l.packContents(), l.packContents() + l.packSize()),
            (Bytes{0, 1, 0, 1, 0, 0, 0, 0}));
}

TEST(ZxBaseListSlots, CapacitiesAndShiftThenAppend) {
  ZxStringList l;
  std::vector<int> caps;
  for (int i = 0; i < 8; ++i) {
    l.append(new ZxString(i));
    caps.push_back(l.capacity());
  }
  // A full array grows to twice its size plus one. Appends 1, 2, 4 and 8 find it full, which takes
  // it through 1, 3, 7 and 15.
  EXPECT_EQ(caps, (std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15}));

  ZxStringList s;
  for (const char* t : {"a", "b", "c"}) s.append(new ZxString(t));
  // The shifts move the start past slots 0 to 2 of an array of 3. The list is empty afterwards,
  // yet no slot is left behind the start, so the next append has to grow the array.
  for (int i = 0; i < 3; ++i) delete s.shift();
  EXPECT_EQ(s.length(), 0);
  s.append(new ZxString("d"));  // slot 3: grows to 7
  EXPECT_EQ(s.capacity(), 7);
  EXPECT_EQ(items(s), (std::vector<std::string>{"d"}));
}

TEST(ZxStringListOps, JoinFindSort) {
  ZxStringList l;
  EXPECT_EQ(l.join(","), ZxString(""));
  EXPECT_EQ(l.find("a"), -1);
  for (const char* t : {"b", "a", "c", "a"}) l.append(new ZxString(t));
  EXPECT_EQ(l.find("a"), 1);
  l.sort();
  EXPECT_EQ(l.join(","), ZxString("a,a,b,c"));
}

TEST(ZxBaseListSlots, NewListAndEndRemovals) {
  ZxStringList l;
  EXPECT_EQ(l.length(), 0);
  EXPECT_EQ(l.capacity(), 0);
  // In an empty list even index 0 is out of range. Taking from it yields null, which is also what
  // ends the pop loop below.
  EXPECT_EQ(l.get(0), nullptr);
  EXPECT_EQ(l.shift(), nullptr);
  EXPECT_EQ(l.pop(), nullptr);
  EXPECT_EQ(l.remove(0), nullptr);

  l.append(new ZxString("a"));
  l.append(new ZxString("b"));
  std::vector<std::string> popped;
  for (ZxString* s; (s = l.pop()) != nullptr; delete s) popped.emplace_back(s->value());
  EXPECT_EQ(popped, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(l.get(-1), nullptr);
}

TEST(ZxBaseListSlots, RemoveAndSetByIndex) {
  struct Case {
    int index;
    const char* removed;  // null: nothing happens
    std::vector<std::string> left;
  } cases[] = {{0, "a", {"b", "c"}},
               {1, "b", {"a", "c"}},
               {2, "c", {"a", "b"}},
               {3, nullptr, {"a", "b", "c"}},
               {-1, nullptr, {"a", "b", "c"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ZxStringList l = strings({"a", "b", "c"});
    ZxString* out = l.remove(c.index);
    EXPECT_EQ(out ? std::string(out->value()) : "(null)", c.removed ? c.removed : "(null)");
    // An index outside 0 to 2 makes remove() return null, and deleting null does nothing, so the
    // same lines serve the cases that remove and those that don't.
    delete out;
    EXPECT_EQ(items(l), c.left);
  }

  // Removal after a shift counts from the first element, not from slot 0.
  ZxStringList l = strings({"a", "b", "c", "d"});
  delete l.shift();
  // After the shift, b is element 0 in slot 1 and c is element 1 in slot 2. An index that ignored
  // the shift would take b.
  ZxString* c = l.remove(1);
  EXPECT_STREQ(c->value(), "c");
  delete c;
  EXPECT_EQ(items(l), (std::vector<std::string>{"b", "d"}));

  // set() hands the replaced element back to nobody: the caller still holds it.
  ZxString* b = l.get(0);
  l.set(0, new ZxString("B"));
  // This string lives on the stack, so a list that accepted it would later delete an object that
  // was never allocated. In the same way b is deleted by hand below and would be freed twice if
  // the list took it back.
  ZxString never("never");
  l.set(2, &never);  // out of range: nothing happens...
  l.set(-1, b);      // ...and nothing is taken
  EXPECT_EQ(items(l), (std::vector<std::string>{"B", "d"}));
  delete b;
}

TEST(ZxBaseListSlots, AppendAfterShiftsUsesLaterSlots) {
  // Slots below the first element are not reclaimed: 1 + 3 shifted + 4 appended needs 15 slots.
  ZxStringList l = strings({"a", "b", "c", "d"});
  // The four strings fill slots 0 to 3 of 7. With the start now at slot 3, the strings e, f and g
  // take slots 4 to 6, and h needs slot 7, which makes the array grow to 15.
  for (int i = 0; i < 3; ++i) delete l.shift();
  for (const char* t : {"e", "f", "g", "h"}) l.append(new ZxString(t));
  EXPECT_EQ(l.capacity(), 15);
  EXPECT_EQ(items(l), (std::vector<std::string>{"d", "e", "f", "g", "h"}));
  EXPECT_EQ(l.join(""), ZxString("defgh"));
}

TEST_F(JobOwnership, ClearDeletesAndReusesTheArray) {
  zxtest::JobList l;
  for (int i = 0; i < 5; ++i) l.append(new Job("j", i));
  // This job now belongs to the caller. clear() must delete the four that remain and pass over the
  // slot already given away.
  delete l.shift();
  l.clear();
  EXPECT_EQ(alive(), 0);
  EXPECT_EQ(l.length(), 0);
  EXPECT_EQ(l.capacity(), 7);
  l.append(new Job("again", 9));
  EXPECT_EQ(l.capacity(), 7);  // slot 0 of the same array
  EXPECT_EQ(l.get(0)->priority, 9);
}

TEST_F(JobOwnership, ReleaseLeavesBorrowedElementsAlive) {
  Job a("a", 1), b("b", 2);
  {
    zxtest::JobList l;
    l.append(&a);
    l.append(&b);
    // Both jobs are locals, so the list has to forget them before its destructor would delete
    // them. The array itself stays, at the 3 slots that two appends had grown it to.
    l.release();
    EXPECT_EQ(l.length(), 0);
    EXPECT_EQ(l.capacity(), 3);
  }
  EXPECT_EQ(alive(), 2);
  EXPECT_EQ(b.priority, 2);
}

TEST_F(JobOwnership, StealMovesElementsAndEmptiesTheSource) {
  zxtest::JobList dst;
  dst.append(new Job("replaced", 0));
  {
    zxtest::JobList src;
    for (int i = 1; i <= 3; ++i) src.append(new Job("j", i));
    Job* first = src.get(0);
    dst.steal(src);
    EXPECT_EQ(alive(), 3);  // the replaced element was deleted, none was copied
    EXPECT_EQ(dst.get(0), first);
    EXPECT_EQ(src.length(), 0);
    // dst had room for one element, so the 3 shows that the source keeps its own array and does
    // not trade it for the target's.
    EXPECT_EQ(src.capacity(), 3);
    dst.steal(dst);  // a list is never its own source: nothing happens
    EXPECT_EQ(dst.length(), 3);
  }
  EXPECT_EQ(alive(), 3);  // the source's destruction deleted none of them
  EXPECT_EQ(dst.get(2)->priority, 3);
}

TEST_F(JobOwnership, CopyMakesDeepCopies) {
  zxtest::JobList src;
  for (int i = 1; i <= 3; ++i) src.append(new Job("job", i));
  zxtest::JobList dst;
  dst.append(new Job("replaced", 0));
  dst.copy(src);
  ASSERT_EQ(dst.length(), 3);
  // Three originals and three copies. Had the element held before stayed alive, the count would be
  // 7.
  EXPECT_EQ(alive(), 6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(dst.get(i), src.get(i));
    EXPECT_EQ(dst.get(i)->name, src.get(i)->name);
    EXPECT_EQ(dst.get(i)->priority, src.get(i)->priority);
  }
  dst.get(0)->priority = 42;
  EXPECT_EQ(src.get(0)->priority, 1);

  Job* held = src.get(1);
  // Clearing the target first would destroy the source too when both are the same list. The
  // unchanged pointer at index 1 shows that nothing was rebuilt.
  src.copy(src);
  EXPECT_EQ(src.get(1), held);
  EXPECT_EQ(src.length(), 3);
  zxtest::JobList byCtor(src);
  EXPECT_EQ(byCtor.get(2)->priority, 3);
}

TEST(ZxListPack, NestedRecordItems) {
  zxtest::JobList l;
  l.append(new Job("a", 7));
  // A nested record has code 4, then a type id and a length before its fields. The name takes 9
  // bytes and the priority 8, so the length is 17 and the whole list 8 + 4 + 8 + 17 = 37 bytes.
  Bytes job = field(1, 3, be32(1) + Bytes{'a'}) + field(2, 1, be32(7));
  Bytes expect = count(1) + field(10, 4, be32(zxtype::ZxJob) + be32(int(job.size())) + job);
  l._package();
  EXPECT_EQ(Bytes(l.packContents(), l.packContents() + l.packSize()), expect);

  zxtest::JobList back;
  ASSERT_EQ(decode(back, expect), ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(back.get(0)->name, ZxString("a"));
  EXPECT_EQ(back.get(0)->priority, 7);
}

TEST(ZxListPack, OptionListCarriesCountAndTypeIds) {
  ZxOptionList l;
  l.append(new ZxOption(1, "verbose"));
  l.append(new ZxOption(2, "quiet"));
  // An option goes out as its type id and a length of 0, without its number or name. Hence just
  // the number of elements is compared after decoding.
  Bytes opt = field(10, 4, be32(zxtype::ZxOption) + be32(0));
  Bytes expect = count(2) + opt + opt;
  l._package();
  EXPECT_EQ(Bytes(l.packContents(), l.packContents() + l.packSize()), expect);
  ZxOptionList back;
  ASSERT_EQ(decode(back, expect), ZxPack::kDecoded);
  EXPECT_EQ(back.length(), 2);
}

TEST(ZxListPack, DecodingQuirks) {
  struct Case {
    const char* name;
    std::vector<std::string> before;
    Bytes data;
    std::vector<std::string> after;
    int result;
  } cases[] = {
      {"count is not a bound",
       {},
       count(2) + item("a") + item("b") + item("c"),
       {"a", "b", "c"},
       ZxPack::kDecoded},
      {"appends to what is held",
       {"x", "y"},
       count(3) + item("a") + item("b") + item("c"),
       {"x", "y", "a", "b", "c"},
       ZxPack::kDecoded},
      {"count 0 reads nothing", {}, count(0) + item("a"), {}, ZxPack::kDecoded},
      {"other fields add empty items",
       {},
       count(1) + field(11, 3, be32(1) + Bytes{'q'}) + item("a") + field(10, 1, be32(5)),
       {"", "a", ""},
       ZxPack::kDecoded},
      {"fields before the count are skipped",
       {},
       item("z") + count(1) + item("a"),
       {"a"},
       ZxPack::kDecoded},
      {"item longer than the data",
       {},
       count(1) + item("a") + field(10, 3, be32(50)) + item("b"),
       {"a", ""},
       ZxPack::kPartial},
      {"negative item length",
       {},
       count(1) + field(10, 3, be32(-1)) + item("b"),
       {""},
       ZxPack::kPartial},
      {"header cut short", {}, count(1) + item("a") + Bytes{0, 10}, {"a"}, ZxPack::kDecoded},
  };
  // A body length that is negative or runs past the end, such as 50 with 9 bytes left, adds an
  // empty item, gives up the rest and returns kPartial. Two leftover bytes are too few for a
  // header of four; they end the list without an item, and the result stays kDecoded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZxStringList l;
    for (const std::string& t : c.before) l.append(new ZxString(t));
    EXPECT_EQ(decode(l, c.data), c.result);
    EXPECT_EQ(items(l), c.after);
  }
}

TEST_F(JobOwnership, NestedRecordOfAnotherTypeEndsTheList) {
  zxtest::JobList l;
  Bytes job = field(2, 1, be32(3));
  // Three records with the same body, the middle one under another type id. The third would be
  // readable by itself, so its absence shows that decoding stops at the mismatch and does not skip
  // over it.
  Bytes data = count(1) + field(10, 4, be32(zxtype::ZxJob) + be32(int(job.size())) + job) +
               field(10, 4, be32(zxtype::ZxHost) + be32(int(job.size())) + job) +
               field(10, 4, be32(zxtype::ZxJob) + be32(int(job.size())) + job);
  EXPECT_EQ(decode(l, data), ZxPack::kPartial);
  ASSERT_EQ(l.length(), 2);
  EXPECT_EQ(l.get(0)->priority, 3);
  EXPECT_EQ(l.get(1)->priority, 0);  // empty element; the rest was given up
}

namespace {

// The comparator is a plain function without state, so the tally lives here and must be set to 0
// before a sort is measured.
long gCompares = 0;
int countingCompare(const ZxString* a, const ZxString* b) {
  ++gCompares;
  return zx_string_sort_func(a, b);
}
int descending(const ZxString* a, const ZxString* b) {
  return zx_string_sort_func(b, a);
}

// An order built against the middle pivot: every partition picks the smallest remaining
// element, which alone would cost n^2/2 comparisons.
std::vector<int> middlePivotKiller(int n) {
  // Follows a sort that takes the middle element as pivot and moves it to the front. By tracking
  // which original position sits in which slot, it can put the next smallest value where the pivot
  // will be looked for.
  std::vector<int> slot(n), value(n);
  std::iota(slot.begin(), slot.end(), 0);  // slot -> original position now there
  // For n = 4, the middle of 0..3 is 1, so position 1 gets 0 and slot 1 now holds position 0. The
  // middle of 1..3 is 2, so position 2 gets 1. The middle of 2..3 is 2 again, now holding position
  // 0, which gets 2. With 3 in the last place the order is 2, 0, 1, 3.
  for (int low = 0; low < n - 1; ++low) {
    int mid = low + (n - 1 - low) / 2;
    value[slot[mid]] = low;
    slot[mid] = slot[low];
  }
  value[slot[n - 1]] = n - 1;
  return value;
}

// Leading zeros make text order equal number order for values from 0 to 99999999: "00000007" sorts
// before "00000010", while "7" would sort after "10".
std::string padded(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", v);
  return b;
}

}  // namespace

TEST(ZxStringListSort, SmallCasesAndComparators) {
  ZxStringList l = strings({"b", "a", "c"});
  l.sort();
  EXPECT_EQ(items(l), (std::vector<std::string>{"a", "b", "c"}));
  l.sort(descending);
  EXPECT_EQ(items(l), (std::vector<std::string>{"c", "b", "a"}));
  ZxStringList one = strings({"only"});
  one.sort();
  EXPECT_EQ(items(one), (std::vector<std::string>{"only"}));
  ZxStringList none;
  none.sort();
  EXPECT_EQ(none.length(), 0);
  // Empty strings sort first; sorting after shifts works on the remaining slots.
  ZxStringList s = strings({"x", "z", "", "y", "b"});
  delete s.shift();
  s.sort();
  EXPECT_EQ(items(s), (std::vector<std::string>{"", "b", "y", "z"}));
}

TEST(ZxStringListSort, LargeInputsStaySortedAndNearNLogN) {
  const int n = 20000;
  // A fixed seed repeats the same input in each run. The remainder by 1000 leaves about 20 equal
  // values for each number, so ties are sorted as well.
  std::mt19937 rng(5);
  std::vector<int> random(n), sorted(n), reversed(n), equal(n, 7), organ(n);
  for (int i = 0; i < n; ++i) {
    random[i] = static_cast<int>(rng() % 1000);
    sorted[i] = i;
    reversed[i] = n - i;
    organ[i] = i < n / 2 ? i : n - i;
  }
  struct Case {
    const char* name;
    std::vector<int> values;
  } cases[] = {{"random", random},     {"sorted", sorted},
               {"reversed", reversed}, {"all equal", equal},
               {"organ pipe", organ},  {"middle-pivot killer", middlePivotKiller(n)}};
  // About 20 * 20000 * 14.3, or 5.7 million comparisons, some 35 times below the quadratic cost.
  const long bound = static_cast<long>(20 * n * std::log2(n));  // quadratic would be ~2e8
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZxStringList l;
    std::vector<std::string> expect;
    for (int v : c.values) {
      l.append(new ZxString(padded(v)));
      expect.push_back(padded(v));
    }
    std::sort(expect.begin(), expect.end());
    gCompares = 0;
    l.sort(countingCompare);
    EXPECT_EQ(items(l), expect);
    EXPECT_LT(gCompares, bound);
  }
}

namespace {
// A job list's bytes as a peer sends them: the count, then each job (name, priority).
Bytes jobListBytes(int n, const std::string& prefix, int announced = -1) {
  Bytes b = count(announced < 0 ? n : announced);
  for (int i = 0; i < n; ++i) {
    const std::string name = prefix + std::to_string(i);
    Bytes job = field(1, 3, be32(static_cast<int>(name.size())) + Bytes(name.begin(), name.end())) +
                field(2, 1, be32(i));
    b = b + field(10, 4, be32(zxtype::ZxJob) + be32(static_cast<int>(job.size())) + job);
  }
  return b;
}

void expectJobs(const zxtest::JobList& l, int n, const std::string& prefix) {
  // A failure here leaves this helper and not the calling test, but it keeps the loop from reading
  // elements that are not there.
  ASSERT_EQ(l.length(), n) << prefix;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(std::string(l.get(i)->name.value()), prefix + std::to_string(i));
    EXPECT_EQ(l.get(i)->priority, i);
  }
}
}  // namespace

// A long list keeps its records in blocks of its own; records stolen, taken or copied out of it
// live on their own terms, and decoding the list again never writes over a record still held.
// Under the address sanitizer a stale record is also a use after free.
TEST_F(JobOwnership, RecordsInBlocksOutliveTheirListAndAreNeverReused) {
  constexpr int kJobs = 40;
  zxtest::JobList l;
  ASSERT_EQ(decode(l, jobListBytes(kJobs, "first")), ZxPack::kDecoded);
  expectJobs(l, kJobs, "first");
  EXPECT_NE(ZxBlocks::blockOf(l.get(0)), nullptr);
  EXPECT_EQ(alive(), kJobs);

  // Cleared and decoded again, the list writes into its own storage.
  Job* slot = l.get(0);
  l.clear();
  EXPECT_EQ(alive(), 0);
  ASSERT_EQ(decode(l, jobListBytes(kJobs, "second")), ZxPack::kDecoded);
  expectJobs(l, kJobs, "second");
  EXPECT_EQ(l.get(0), slot);

  // Stolen records stay where they are while the list decodes a third time.
  zxtest::JobList thief;
  // thief gets 40 records and gives up the first, which leaves 39. With 40 newly decoded ones in
  // l, 80 are alive, and index 38 of thief is second39.
  thief.steal(l);
  Job* taken = thief.shift();
  ASSERT_EQ(decode(l, jobListBytes(kJobs, "third")), ZxPack::kDecoded);
  expectJobs(l, kJobs, "third");
  EXPECT_EQ(alive(), 2 * kJobs);
  for (int i = 0; i < l.length(); ++i) {
    for (int k = 0; k < thief.length(); ++k) ASSERT_NE(l.get(i), thief.get(k));
    ASSERT_NE(l.get(i), taken);
  }
  EXPECT_EQ(taken->name, ZxString("second0"));
  EXPECT_EQ(thief.get(kJobs - 2)->name, ZxString("second39"));

  // Copies are records of their own on the heap.
  zxtest::JobList copied;
  copied.copy(l);
  EXPECT_EQ(ZxBlocks::blockOf(copied.get(0)), nullptr);
  {
    zxtest::JobList gone;
    // gone takes over the 40 third records and decodes 40 more behind them. Together with 40
    // copies, 39 in thief and the one taken that makes 160; the end of this block destroys gone's
    // 80.
    gone.steal(l);
    ASSERT_EQ(decode(gone, jobListBytes(kJobs, "fourth")), ZxPack::kDecoded);
    EXPECT_EQ(alive(), 4 * kJobs);
  }
  // The list that made them is gone: the records it gave away still read right.
  expectJobs(copied, kJobs, "third");
  EXPECT_EQ(alive(), 2 * kJobs);
  delete taken;
  thief.clear();
  EXPECT_EQ(alive(), kJobs);
  ZxBlocks::trim();
}

// The count only sizes the storage: a hostile count neither reserves its worth of memory nor
// changes what is decoded, and short lists are records on the heap.
TEST_F(JobOwnership, TheCountOnlySizesTheBlocks) {
  // Twelve jobs follow in each round. 9 announces too few, so storage sized from it runs short,
  // while the two large counts would ask for gigabytes if taken at their word.
  for (int announced : {9, 1 << 30, 2147483647}) {
    zxtest::JobList l;
    ASSERT_EQ(decode(l, jobListBytes(12, "j", announced)), ZxPack::kDecoded);
    expectJobs(l, 12, "j");
  }
  zxtest::JobList few;
  ASSERT_EQ(decode(few, jobListBytes(3, "f")), ZxPack::kDecoded);
  expectJobs(few, 3, "f");
  EXPECT_EQ(ZxBlocks::blockOf(few.get(0)), nullptr);
}
