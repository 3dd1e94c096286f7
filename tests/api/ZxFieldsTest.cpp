// Decoding through a field table: each field header finds its member by tag and type code,
// whether the table's tags are small (direct lookup) or run high (search).

#include <gtest/gtest.h>

#include <string>

#include "ZxFields.h"
#include "ZxPack.h"

namespace {

// The tag of c is a template parameter, so one checker can run on a table with tags 1, 2, 7 and on
// one with 1, 2, 3000.
template <short kHighTag>
struct Rec : ZxPack {
  int a = 0;
  ZxString b;
  int c = 0;
  // Built on the first call and then shared by all records of the same instantiation; Near and Far
  // each get their own table.
  static const ZxFields<Rec>& fields() {
    static const ZxFields<Rec> t{ZxFields<Rec>::template row<&Rec::a>(1, "a"),
                                 ZxFields<Rec>::template row<&Rec::b>(2, "b"),
                                 ZxFields<Rec>::template row<&Rec::c>(kHighTag, "c")};
    return t;
  }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
};
using Near = Rec<7>;
using Far = Rec<3000>;  // past the direct table

// High byte first; the cast keeps the low eight bits, so 3000 (0x0BB8) becomes 0B B8 and -1
// becomes FF FF.
std::string be16(int v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be32(int v) {
  return be16(v >> 16) + be16(v & 0xFFFF);
}
std::string intField(int tag, int v) {
  return be16(tag) + be16(1) + be32(v);
}
// Unlike the integer field, whose value is a fixed four bytes, text carries its byte count, which
// lets a reader step over it.
std::string textField(int tag, const std::string& s) {
  return be16(tag) + be16(3) + be32(static_cast<int>(s.size())) + s;
}

template <class R>
void checkDecoding(int high) {
  struct Case {
    const char* what;
    std::string fields;
    int a;
    std::string b;
    int c;
  };
  const Case cases[] = {
      {"every member", intField(1, 42) + textField(2, "hi") + intField(high, -5), 42, "hi", -5},
      {"any order", intField(high, 9) + intField(1, 3), 3, "", 9},
      {"unknown tag skipped", intField(5, 77) + intField(1, 1), 1, "", 0},
      {"known tag, other code skipped", textField(1, "no") + intField(1, 8), 8, "", 0},
      {"negative tag skipped", intField(-1, 6) + textField(2, "x"), 0, "x", 0},
      {"tag next to the high one skipped", intField(high + 1, 4), 0, "", 0},
  };
  for (const Case& k : cases) {
    std::string bytes = be32(1) + k.fields;
    // A fresh record for each case: members whose fields are absent or skipped must still hold
    // their initial 0 or empty text.
    R r;
    EXPECT_EQ(r.unpack(bytes.data(), static_cast<int>(bytes.size())), ZxPack::kDecoded) << k.what;
    EXPECT_EQ(r.a, k.a) << k.what;
    EXPECT_EQ(std::string(r.b.value(), r.b.length()), k.b) << k.what;
    EXPECT_EQ(r.c, k.c) << k.what;
  }
}

TEST(ZxFieldsDecode, SmallTagsFindTheirMembers) {
  checkDecoding<Near>(7);
}

TEST(ZxFieldsDecode, HighTagsFindTheirMembers) {
  checkDecoding<Far>(3000);
}

}  // namespace
