#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxStringList.h"

namespace {
using Bytes = std::vector<unsigned char>;

std::vector<std::string> items(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}
}  // namespace

TEST(ZxStringListPack, GoldenBytes) {
  ZxStringList l;
  l.append(new ZxString("a"));
  l.append(new ZxString("bc"));
  l._package();
  const Bytes expect = {0, 1, 0, 1, 0, 0, 0, 2, 0, 0x0A, 0, 3, 0, 0, 0, 1, 0x61,
                        0, 0x0A, 0, 3, 0, 0, 0, 2, 0x62, 0x63};
  ASSERT_EQ(l.packSize(), 27);
  EXPECT_EQ(Bytes(l.packContents(), l.packContents() + 27), expect);

  ZxStringList back;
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
  EXPECT_EQ(caps, (std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15}));

  ZxStringList s;
  for (const char* t : {"a", "b", "c"}) s.append(new ZxString(t));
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
