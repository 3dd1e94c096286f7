/*
 * Pins the binary encoding of ZxPack records byte for byte and shows what decoding does with
 * damaged input. A record lists its members as store() calls in encode() and restore() calls in
 * decode(); pack() fills the record's buffer from the first, and unpack() checks the version word
 * and then runs the second. A field is a two-byte tag, a two-byte type code and a value, high byte
 * first. Since restore() acts on the field at hand, decode() may run more than once per record,
 * and fields may repeat or be missing. The last tests repeat the checks with a ZxFields table in
 * place of handwritten calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZxFields.h"
#include "ZxPack.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Packs afresh and copies the bytes out, so a result stays valid when the record is packed again
// or its buffer is released.
Bytes packed(ZxPack& r) {
  r.pack();
  const auto* p = reinterpret_cast<const unsigned char*>(r.packContents());
  return Bytes(p, p + r.packSize());
}

// Goes through the version check, so the bytes must begin with kVersion unless a test wants that
// check to fail.
int unpack(ZxPack& r, const Bytes& b) {
  return r.unpack(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

// A record of type id 98 holding one integer under tag 1.
struct Inner : ZxPack {
  int v = 0;
  // 98 is 0x62, the type id seen in the nested headers further down.
  int type() const override { return 98; }
  void encode() override { store(1, v); }
  void decode() override { restore(1, v); }
};

// A record with one member of type T under a chosen tag.
template <class T>
struct One : ZxPack {
  short tag;
  // The braces start a number at zero, so a value found after unpack() must have come from the
  // bytes.
  T v{};
  explicit One(short t) : tag(t) {}
  int type() const override { return 97; }
  void encode() override { store(tag, v); }
  void decode() override { restore(tag, v); }
};

// The left side is taken by value and extended, which leaves constants such as kVersion and kA
// unchanged when they begin a longer sequence.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Bytes kVersion = {0, 0, 0, 1};

}  // namespace

TEST(ZxPackGolden, EmptyRecord) {
  ZxPack empty;
  EXPECT_EQ(packed(empty), kVersion);
  // A bare version word has its own result code, different from the 0 of a record whose fields
  // were read.
  EXPECT_EQ(unpack(empty, kVersion), ZxPack::kVersionOnly);
  EXPECT_EQ(unpack(empty, Bytes{0, 0, 0}), ZxPack::kShort);
  EXPECT_EQ(unpack(empty, Bytes{0, 0, 0, 2}), ZxPack::kBadVersion);
}

TEST(ZxPackGolden, ScalarFields) {
  One<int> i(1);
  i.v = 5;
  // Tag 1, type code 1, then 5 in four bytes. The extra parentheses are needed because the
  // preprocessor would split the braced list at its commas into more macro arguments.
  EXPECT_EQ(packed(i), (kVersion + Bytes{0, 1, 0, 1, 0, 0, 0, 5}));

  One<ZxString> s(2);
  s.v = "ab";
  EXPECT_EQ(packed(s), (kVersion + Bytes{0, 2, 0, 3, 0, 0, 0, 2, 0x61, 0x62}));
  s.v = ZxString();
  // An empty string is still written, as a header with length 0, rather than left out.
  EXPECT_EQ(packed(s), (kVersion + Bytes{0, 2, 0, 3, 0, 0, 0, 0}));

  One<long long> ll(3);
  ll.v = -1;
  EXPECT_EQ(packed(ll),
            (kVersion + Bytes{0, 3, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  One<float> f(4);
  // 1.0f has the bit pattern 0x3F800000, and those four bytes are stored as they stand.
  f.v = 1.0f;
  EXPECT_EQ(packed(f), (kVersion + Bytes{0, 4, 0, 5, 0x3F, 0x80, 0, 0}));

  One<unsigned char> u(5);
  u.v = 2;
  EXPECT_EQ(packed(u), (kVersion + Bytes{0, 5, 0, 6, 2}));

  One<char> c(6);
  // Both one-byte types store a single byte and differ by type code: 2 for char, 6 for unsigned
  // char.
  c.v = 'z';
  EXPECT_EQ(packed(c), (kVersion + Bytes{0, 6, 0, 2, 'z'}));
}

TEST(ZxPackGolden, ScalarFieldsReadBack) {
  One<long long> ll(3);
  EXPECT_EQ(
      unpack(ll, (kVersion + Bytes{0, 3, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
      0);
  EXPECT_EQ(ll.v, -1);
  One<float> f(4);
  EXPECT_EQ(unpack(f, (kVersion + Bytes{0, 4, 0, 5, 0x3F, 0x80, 0, 0})), 0);
  EXPECT_EQ(f.v, 1.0f);
  One<unsigned char> u(5);
  EXPECT_EQ(unpack(u, (kVersion + Bytes{0, 5, 0, 6, 2})), 0);
  EXPECT_EQ(u.v, 2);  // not reduced to a boolean
  One<ZxString> s(2);
  EXPECT_EQ(unpack(s, (kVersion + Bytes{0, 2, 0, 3, 0, 0, 0, 2, 0x61, 0x62})), 0);
  EXPECT_EQ(s.v, ZxString("ab"));
}

TEST(ZxPackGolden, NestedRecord) {
  One<Inner> n(2);
  n.v.v = 5;
  // Tag 2, code 4, type id 0x62, length 8, then the inner field. The length counts just the inner
  // field's 2 + 2 + 4 bytes, and the nested record has no version word of its own.
  const Bytes expect =
      kVersion + Bytes{0, 2, 0, 4, 0, 0, 0, 0x62, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 0, 5};
  EXPECT_EQ(packed(n), expect);
  EXPECT_EQ(n.v.packSize(), 0);  // the nested record is left without a buffer
  One<Inner> back(2);
  EXPECT_EQ(unpack(back, expect), 0);
  EXPECT_EQ(back.v.v, 5);
}

TEST(ZxPackGolden, CharPointerStrings) {
  struct Rec : ZxPack {
    const char* p;
    void encode() override { store(1, p); }
  } r;
  r.p = nullptr;
  // A null pointer gives the same bytes as an empty string, so a reader cannot tell them apart.
  EXPECT_EQ(packed(r), (kVersion + Bytes{0, 1, 0, 3, 0, 0, 0, 0}));
  r.p = "x";
  EXPECT_EQ(packed(r), (kVersion + Bytes{0, 1, 0, 3, 0, 0, 0, 1, 'x'}));
}

namespace {

// a:int tag 1, s:string tag 2, n:Inner tag 3, b:int tag 4. Starts from marked values so that
// untouched members show.
struct Rec : ZxPack {
  int a = -100;
  ZxString s = "old";
  Inner n;
  int b = -100;
  // Inner starts at 0, which could pass for a decoded value, so it is marked here like the other
  // members.
  Rec() { n.v = -100; }
  int type() const override { return 96; }
  void encode() override {
    store(1, a);
    store(2, s);
    store(3, n);
    store(4, b);
  }
  void decode() override {
    restore(1, a);
    restore(2, s);
    restore(3, n);
    restore(4, b);
  }
};

const Bytes kA = {0, 1, 0, 1, 0, 0, 0, 1};                                         // a = 1
const Bytes kB = {0, 4, 0, 1, 0, 0, 0, 7};                                         // b = 7
const Bytes kN = {0, 3, 0, 4, 0, 0, 0, 0x62, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 0, 9};  // n.v = 9

}  // namespace

// Each row gives the bytes after the version word, the expected result code and the four members
// afterwards. Damage falls into two kinds. Where the size of a field is known, it is skipped and
// decoding goes on to b = 7. Where the size is unknown or runs past the end, decoding stops with
// 4, and what was read before, such as a = 1, stays.
TEST(ZxPackDecode, FaultTable) {
  struct Case {
    const char* what;
    Bytes body;
    // Leftovers shorter than a four-byte header are ignored and still give 0. A nested record cut
    // inside its own length gives 4, yet the outer record steps over its 6 bytes and reads b.
    int rc;
    int a;
    const char* s;
    int nv;
    int b;
  } cases[] = {
      {"clean", kA + Bytes{0, 2, 0, 3, 0, 0, 0, 1, 'q'} + kN + kB, 0, 1, "q", 9, 7},
      {"unknown tag, code 1", kA + Bytes{0, 9, 0, 1, 1, 2, 3, 4} + kB, 0, 1, "old", -100, 7},
      {"unknown tag, code 2", kA + Bytes{0, 9, 0, 2, 1} + kB, 0, 1, "old", -100, 7},
      {"unknown tag, code 3", kA + Bytes{0, 9, 0, 3, 0, 0, 0, 2, 1, 2} + kB, 0, 1, "old", -100, 7},
      {"unknown tag, code 4", kA + Bytes{0, 9, 0, 4, 0, 0, 0, 5, 0, 0, 0, 2, 1, 2} + kB, 0, 1,
       "old", -100, 7},
      {"unknown tag, code 5", kA + Bytes{0, 9, 0, 5, 1, 2, 3, 4} + kB, 0, 1, "old", -100, 7},
      {"unknown tag, code 6", kA + Bytes{0, 9, 0, 6, 1} + kB, 0, 1, "old", -100, 7},
      {"unknown tag, code 7", kA + Bytes{0, 9, 0, 7, 1, 2, 3, 4, 5, 6, 7, 8} + kB, 0, 1, "old",
       -100, 7},
      {"known tag, other code is skipped", kA + Bytes{0, 4, 0, 6, 1} + kB, 0, 1, "old", -100, 7},
      {"type code 9 ends decoding", kA + Bytes{0, 9, 0, 9, 0, 0, 0, 0} + kB, 4, 1, "old", -100,
       -100},
      {"negative string length", kA + Bytes{0, 2, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 'x'} + kB, 4, 1,
       "old", -100, -100},
      {"oversized string length", kA + Bytes{0, 2, 0, 3, 0, 0, 0, 9, 'x', 'y'}, 4, 1, "old", -100,
       -100},
      {"string length word cut", kA + Bytes{0, 2, 0, 3, 0, 0}, 4, 1, "old", -100, -100},
      {"zero-length string keeps the old value", Bytes{0, 2, 0, 3, 0, 0, 0, 0} + kB, 0, -100, "old",
       -100, 7},
      {"integer cut short", kA + Bytes{0, 4, 0, 1, 0, 0}, 4, 1, "old", -100, -100},
      {"truncated field inside nested ends only the nested record",
       kA + Bytes{0, 3, 0, 4, 0, 0, 0, 0x62, 0, 0, 0, 6, 0, 1, 0, 1, 0, 0} + kB, 4, 1, "old", -100,
       7},
      {"nested type-id mismatch ends the enclosing record",
       kA + Bytes{0, 3, 0, 4, 0, 0, 0, 0x63, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 0, 9} + kB, 4, 1, "old",
       -100, -100},
      {"nested length beyond the bytes",
       kA + Bytes{0, 3, 0, 4, 0, 0, 0, 0x62, 0, 0, 0, 40, 0, 1} + kB, 4, 1, "old", -100, -100},
      {"nested header cut", kA + Bytes{0, 3, 0, 4, 0, 0, 0}, 4, 1, "old", -100, -100},
      {"one stray byte", kA + kB + Bytes{1}, 0, 1, "old", -100, 7},
      {"three stray bytes", kA + kB + Bytes{1, 2, 3}, 0, 1, "old", -100, 7},
      {"field read twice keeps the last", kA + kB + Bytes{0, 1, 0, 1, 0, 0, 0, 3}, 0, 3, "old",
       -100, 7},
      {"unknown code-4 field cut", kA + Bytes{0, 9, 0, 4, 0, 0, 0, 1, 0, 0, 0, 9}, 4, 1, "old",
       -100, -100},
  };
  for (const Case& c : cases) {
    // A new record per row, so marked values from one case cannot hide the effect of the next.
    Rec r;
    EXPECT_EQ(unpack(r, kVersion + c.body), c.rc) << c.what;
    EXPECT_EQ(r.a, c.a) << c.what;
    EXPECT_EQ(r.s, ZxString(c.s)) << c.what;
    EXPECT_EQ(r.n.v, c.nv) << c.what;
    EXPECT_EQ(r.b, c.b) << c.what;
    // faulted() must be set for a partial read and clear for a full one.
    EXPECT_EQ(r.faulted(), c.rc == ZxPack::kPartial) << c.what;
    EXPECT_EQ(r.packContents(), nullptr) << c.what;
  }
}

TEST(ZxPackDecode, UnpackWithoutVersionWord) {
  Rec r;
  Bytes b = kA + kB;
  EXPECT_EQ(r._unpack(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size())), 0);
  EXPECT_EQ(r.a, 1);
  EXPECT_EQ(r.b, 7);
  // The second field has one of its four value bytes, so the missing version word does not change
  // how a cut is reported.
  Bytes cut = kA + Bytes{0, 4, 0, 1, 0};
  Rec p;
  EXPECT_EQ(p._unpack(reinterpret_cast<const char*>(cut.data()), static_cast<int>(cut.size())),
            ZxPack::kPartial);
}

TEST(ZxPackDecode, TrashObjSkipsAKnownNestedField) {
  struct Skipper : Rec {
    int seen = 0;
    void decode() override {
      restore(1, a);
      // The type id has to be looked at before trashObj(), which moves past the nested field. For
      // the fields tagged 1 and 4, trashObj(3) must do nothing, or b would be lost.
      if (currentTag() == 3) seen = peekType();
      trashObj(3);
      restore(4, b);
    }
  } r;
  EXPECT_EQ(unpack(r, kVersion + kA + kN + kB), 0);
  EXPECT_EQ(r.seen, 0x62);
  EXPECT_EQ(r.n.v, -100);
  EXPECT_EQ(r.b, 7);
}

TEST(ZxPackDecode, ReadTagLetsListsReadItemsThemselves) {
  // A record that reads every remaining header inside one decode() call.
  struct Sum : ZxPack {
    int total = 0, headers = 0;
    void decode() override {
      // The first header has already been read when decode() is entered, so the loop handles it
      // before asking _readtag() for another. The values 1, 1 and 5 add up to 7 over three
      // headers.
      do {
        ++headers;
        // Reset each time round, so a field that restore() does not accept would add nothing to
        // the total.
        int v = 0;
        restore(1, v);
        total += v;
      } while (_readtag());
    }
  } r;
  Bytes b = kVersion + kA + kA + Bytes{0, 1, 0, 1, 0, 0, 0, 5};
  EXPECT_EQ(unpack(r, b), 0);
  EXPECT_EQ(r.total, 7);
  EXPECT_EQ(r.headers, 3);
}

TEST(ZxPackEncode, RoundTripAndBufferReuse) {
  Rec r;
  r.a = 11;
  r.s = "text";
  r.n.v = 12;
  r.b = 13;
  ASSERT_TRUE(r.pack());
  // Packing again must start from an empty record; appending to the earlier bytes would make the
  // two results differ.
  Bytes first = packed(r);
  Bytes second = packed(r);
  EXPECT_EQ(first, second);
  Rec back;
  EXPECT_EQ(unpack(back, first), 0);
  EXPECT_EQ(back.a, 11);
  EXPECT_EQ(back.s, ZxString("text"));
  EXPECT_EQ(back.n.v, 12);
  EXPECT_EQ(back.b, 13);
  // With the old buffer gone, the bytes compared below can have come from _package() alone.
  r._clear();
  EXPECT_EQ(r.packSize(), 0);
  EXPECT_EQ(r.packContents(), nullptr);
  // The fields without the version word.
  r._package();
  EXPECT_EQ(Bytes(r.packContents(), r.packContents() + r.packSize()),
            Bytes(first.begin() + 4, first.end()));
}

TEST(ZxPackEncode, CopiesNeverShareTheBuffer) {
  Rec a;
  a.pack();
  Rec b(a);
  EXPECT_EQ(b.packContents(), nullptr);
  Rec c;
  c.pack();
  // Taken before the assignment, to show that c keeps its own buffer and does not take over the
  // one from a.
  const char* own = c.packContents();
  c = a;
  EXPECT_EQ(c.packContents(), own);
}

TEST(ZxPackEncode, LargeRecordsGrowTheBuffer) {
  One<ZxString> s(1);
  std::string big(100000, 'x');
  s.v = big;
  ASSERT_TRUE(s.pack());
  // 4 bytes of version, then 8 of header (tag, type code and length), then the text.
  EXPECT_EQ(s.packSize(), 4 + 8 + 100000);
  One<ZxString> back(1);
  EXPECT_EQ(back.unpack(s.packContents(), s.packSize()), 0);
  EXPECT_EQ(back.v.length(), 100000);
}

TEST(ZxPackReaders, BigEndian) {
  // The leading 0x80 sets the sign bit at each width: the 16-bit reader must give 0x8001, which is
  // -32767 as a short.
  const char b[] = {'\x80', '\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07'};
  EXPECT_EQ(_rc_int16(b), static_cast<short>(0x8001));
  EXPECT_EQ(_rc_int32(b), static_cast<int>(0x80010203u));
  EXPECT_EQ(_rc_int64(b), static_cast<long long>(0x8001020304050607ull));
}

namespace {

// The same record as Rec, described by a field table.
struct Table : ZxPack {
  int a = -100;
  ZxString s = "old";
  Inner n;
  int b = -100;
  long long big = 0;
  float f = 0;
  unsigned char flag = 0;
  char c = 0;
  int type() const override { return 96; }
  // The table is built on the first call and shared by all Table records. Rows name a tag, a
  // member and a text name; the type code is not given, since it follows from the member's type.
  static const ZxFields<Table>& fields() {
    using F = ZxFields<Table>;
    static const F t{F::row<&Table::a>(1, "a"),       F::row<&Table::s>(2, "s"),
                     F::row<&Table::n>(3, "n"),       F::row<&Table::b>(4, "b"),
                     F::row<&Table::big>(5, "big"),   F::row<&Table::f>(6, "f"),
                     F::row<&Table::flag>(7, "flag"), F::row<&Table::c>(8, "c")};
    return t;
  }
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
};

}  // namespace

TEST(ZxFieldsTable, CodesFollowMemberTypes) {
  std::vector<short> codes;
  for (const auto& r : Table::fields().rows()) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<short>{1, 3, 4, 1, 7, 5, 6, 2}));
}

TEST(ZxFieldsTable, SameBytesAndFaultsAsHandWritten) {
  Table t;
  t.a = 1, t.s = "q", t.n.v = 9, t.b = 7;
  Bytes bytes = packed(t);
  Bytes head = kA + Bytes{0, 2, 0, 3, 0, 0, 0, 1, 'q'} + kN + kB;
  // Just the first 49 bytes are compared: 4 of version and 45 of the fields tagged 1 to 4. Table
  // has four more members, which Rec lacks, and they follow after that.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4 + head.size()), kVersion + head);

  Table back;
  EXPECT_EQ(unpack(back, bytes), 0);
  EXPECT_EQ(back.n.v, 9);
  EXPECT_EQ(back.s, ZxString("q"));

  // The type id 0x63 does not match Inner's 0x62. As with the handwritten record, a is already
  // read and b is never reached.
  Table mismatch;
  EXPECT_EQ(unpack(mismatch,
                   kVersion + kA +
                       Bytes{0, 3, 0, 4, 0, 0, 0, 0x63, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 0, 9} + kB),
            ZxPack::kPartial);
  EXPECT_EQ(mismatch.a, 1);
  EXPECT_EQ(mismatch.b, -100);
}
