// Packs and unpacks a record of 80 members (strings, integers, a nested record), decoded once
// by offering every field to every member and once through a field table.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include "ZxFields.h"

namespace {

// Small record that serves as member 80 of Wide, so the timings also cover a pack inside a pack.
// Its field numbers start again at 1, although Wide's variants use 1 and 2 for i0 and i1, because
// this type has its own encode and decode.
struct Nested : ZxPack {
  int a = 1;
  ZxString b = "nested";
  int type() const override { return 98; }
  void encode() override {
    store(1, a);
    store(2, b);
  }
  // The number ties a stored field to its member, so these calls have to repeat the numbers and
  // members of encode. If a and b swapped numbers on one side, the integer field would be offered
  // to the string.
  void decode() override {
    restore(1, a);
    restore(2, b);
  }
};

// Holds the data that both variants share and leaves encode and decode to them, so they differ in
// method and not in content. The 80 members are 40 integers, 36 strings, 3 long longs and one
// nested record. Field numbers follow from the names: iN is N + 1, sN is N + 41, lN is N + 77 and
// nested is 80, so i39 is field 40 and s35 is field 76.
struct Wide : ZxPack {
  int i0 = 0;
  int i1 = 1000;
  int i2 = 2000;
  int i3 = 3000;
  int i4 = 4000;
  int i5 = 5000;
  int i6 = 6000;
  int i7 = 7000;
  int i8 = 8000;
  int i9 = 9000;
  int i10 = 10000;
  int i11 = 11000;
  int i12 = 12000;
  int i13 = 13000;
  int i14 = 14000;
  int i15 = 15000;
  int i16 = 16000;
  int i17 = 17000;
  int i18 = 18000;
  int i19 = 19000;
  int i20 = 20000;
  int i21 = 21000;
  int i22 = 22000;
  int i23 = 23000;
  int i24 = 24000;
  int i25 = 25000;
  int i26 = 26000;
  int i27 = 27000;
  int i28 = 28000;
  int i29 = 29000;
  int i30 = 30000;
  int i31 = 31000;
  int i32 = 32000;
  int i33 = 33000;
  int i34 = 34000;
  int i35 = 35000;
  int i36 = 36000;
  int i37 = 37000;
  int i38 = 38000;
  int i39 = 39000;
  // The strings s0 to s9 have 17 characters and s10 to s35 have 18, which makes 10 * 17 + 26 * 18
  // = 638 characters of text, apart from the nested record.
  ZxString s0 = "value of member 0";
  ZxString s1 = "value of member 1";
  ZxString s2 = "value of member 2";
  ZxString s3 = "value of member 3";
  ZxString s4 = "value of member 4";
  ZxString s5 = "value of member 5";
  ZxString s6 = "value of member 6";
  ZxString s7 = "value of member 7";
  ZxString s8 = "value of member 8";
  ZxString s9 = "value of member 9";
  ZxString s10 = "value of member 10";
  ZxString s11 = "value of member 11";
  ZxString s12 = "value of member 12";
  ZxString s13 = "value of member 13";
  ZxString s14 = "value of member 14";
  ZxString s15 = "value of member 15";
  ZxString s16 = "value of member 16";
  ZxString s17 = "value of member 17";
  ZxString s18 = "value of member 18";
  ZxString s19 = "value of member 19";
  ZxString s20 = "value of member 20";
  ZxString s21 = "value of member 21";
  ZxString s22 = "value of member 22";
  ZxString s23 = "value of member 23";
  ZxString s24 = "value of member 24";
  ZxString s25 = "value of member 25";
  ZxString s26 = "value of member 26";
  ZxString s27 = "value of member 27";
  ZxString s28 = "value of member 28";
  ZxString s29 = "value of member 29";
  ZxString s30 = "value of member 30";
  ZxString s31 = "value of member 31";
  ZxString s32 = "value of member 32";
  ZxString s33 = "value of member 33";
  ZxString s34 = "value of member 34";
  ZxString s35 = "value of member 35";
  // These values do not fit in 32 bits: 1LL << 40 is 1,099,511,627,776. The LL suffix matters,
  // since shifting a 32-bit int by 40 is undefined.
  long long l0 = 1LL << 40;
  long long l1 = 1LL << 41;
  long long l2 = 1LL << 42;
  // Held by value, so constructing or destroying a Wide does the same for this record and its
  // string.
  Nested nested;
  int type() const override { return 97; }
};

// Variant that lists the members by hand in both directions. With each of the 80 fields offered to
// each of the 80 members, a record costs 80 * 80 = 6,400 offers, and that product is what the
// field table is measured against.
struct WideOffered : Wide {
  void encode() override {
    store(1, i0);
    store(2, i1);
    store(3, i2);
    store(4, i3);
    store(5, i4);
    store(6, i5);
    store(7, i6);
    store(8, i7);
    store(9, i8);
    store(10, i9);
    store(11, i10);
    store(12, i11);
    store(13, i12);
    store(14, i13);
    store(15, i14);
    store(16, i15);
    store(17, i16);
    store(18, i17);
    store(19, i18);
    store(20, i19);
    store(21, i20);
    store(22, i21);
    store(23, i22);
    store(24, i23);
    store(25, i24);
    store(26, i25);
    store(27, i26);
    store(28, i27);
    store(29, i28);
    store(30, i29);
    store(31, i30);
    store(32, i31);
    store(33, i32);
    store(34, i33);
    store(35, i34);
    store(36, i35);
    store(37, i36);
    store(38, i37);
    store(39, i38);
    store(40, i39);
    store(41, s0);
    store(42, s1);
    store(43, s2);
    store(44, s3);
    store(45, s4);
    store(46, s5);
    store(47, s6);
    store(48, s7);
    store(49, s8);
    store(50, s9);
    store(51, s10);
    store(52, s11);
    store(53, s12);
    store(54, s13);
    store(55, s14);
    store(56, s15);
    store(57, s16);
    store(58, s17);
    store(59, s18);
    store(60, s19);
    store(61, s20);
    store(62, s21);
    store(63, s22);
    store(64, s23);
    store(65, s24);
    store(66, s25);
    store(67, s26);
    store(68, s27);
    store(69, s28);
    store(70, s29);
    store(71, s30);
    store(72, s31);
    store(73, s32);
    store(74, s33);
    store(75, s34);
    store(76, s35);
    store(77, l0);
    store(78, l1);
    store(79, l2);
    store(80, nested);
  }
  // Has to mirror encode number for number. A new member needs a line here, one in encode and a
  // row in the table of WideTable, all under the same unused number, or the two variants no longer
  // handle the same record.
  void decode() override {
    restore(1, i0);
    restore(2, i1);
    restore(3, i2);
    restore(4, i3);
    restore(5, i4);
    restore(6, i5);
    restore(7, i6);
    restore(8, i7);
    restore(9, i8);
    restore(10, i9);
    restore(11, i10);
    restore(12, i11);
    restore(13, i12);
    restore(14, i13);
    restore(15, i14);
    restore(16, i15);
    restore(17, i16);
    restore(18, i17);
    restore(19, i18);
    restore(20, i19);
    restore(21, i20);
    restore(22, i21);
    restore(23, i22);
    restore(24, i23);
    restore(25, i24);
    restore(26, i25);
    restore(27, i26);
    restore(28, i27);
    restore(29, i28);
    restore(30, i29);
    restore(31, i30);
    restore(32, i31);
    restore(33, i32);
    restore(34, i33);
    restore(35, i34);
    restore(36, i35);
    restore(37, i36);
    restore(38, i37);
    restore(39, i38);
    restore(40, i39);
    restore(41, s0);
    restore(42, s1);
    restore(43, s2);
    restore(44, s3);
    restore(45, s4);
    restore(46, s5);
    restore(47, s6);
    restore(48, s7);
    restore(49, s8);
    restore(50, s9);
    restore(51, s10);
    restore(52, s11);
    restore(53, s12);
    restore(54, s13);
    restore(55, s14);
    restore(56, s15);
    restore(57, s16);
    restore(58, s17);
    restore(59, s18);
    restore(60, s19);
    restore(61, s20);
    restore(62, s21);
    restore(63, s22);
    restore(64, s23);
    restore(65, s24);
    restore(66, s25);
    restore(67, s26);
    restore(68, s27);
    restore(69, s28);
    restore(70, s29);
    restore(71, s30);
    restore(72, s31);
    restore(73, s32);
    restore(74, s33);
    restore(75, s34);
    restore(76, s35);
    restore(77, l0);
    restore(78, l1);
    restore(79, l2);
    restore(80, nested);
  }
};

// Variant that describes the members once and runs both directions from that description, so
// encode and decode cannot drift apart in their numbering. The numbers are those of WideOffered.
struct WideTable : Wide {
  static const ZxFields<WideTable>& fields() {
    using F = ZxFields<WideTable>;
    // The table is built on the first call and shared by all later ones; C++ runs this
    // initialization once even when several threads arrive together. A row binds a member pointer,
    // given as a template argument, to a field number and a name. As the members are inherited,
    // &WideTable::i0 has the type int Wide::*, so row has to accept pointers to members of a base
    // class.
    static const F t{F::row<&WideTable::i0>(1, "i0"),    F::row<&WideTable::i1>(2, "i1"),
                     F::row<&WideTable::i2>(3, "i2"),    F::row<&WideTable::i3>(4, "i3"),
                     F::row<&WideTable::i4>(5, "i4"),    F::row<&WideTable::i5>(6, "i5"),
                     F::row<&WideTable::i6>(7, "i6"),    F::row<&WideTable::i7>(8, "i7"),
                     F::row<&WideTable::i8>(9, "i8"),    F::row<&WideTable::i9>(10, "i9"),
                     F::row<&WideTable::i10>(11, "i10"), F::row<&WideTable::i11>(12, "i11"),
                     F::row<&WideTable::i12>(13, "i12"), F::row<&WideTable::i13>(14, "i13"),
                     F::row<&WideTable::i14>(15, "i14"), F::row<&WideTable::i15>(16, "i15"),
                     F::row<&WideTable::i16>(17, "i16"), F::row<&WideTable::i17>(18, "i17"),
                     F::row<&WideTable::i18>(19, "i18"), F::row<&WideTable::i19>(20, "i19"),
                     F::row<&WideTable::i20>(21, "i20"), F::row<&WideTable::i21>(22, "i21"),
                     F::row<&WideTable::i22>(23, "i22"), F::row<&WideTable::i23>(24, "i23"),
                     F::row<&WideTable::i24>(25, "i24"), F::row<&WideTable::i25>(26, "i25"),
                     F::row<&WideTable::i26>(27, "i26"), F::row<&WideTable::i27>(28, "i27"),
                     F::row<&WideTable::i28>(29, "i28"), F::row<&WideTable::i29>(30, "i29"),
                     F::row<&WideTable::i30>(31, "i30"), F::row<&WideTable::i31>(32, "i31"),
                     F::row<&WideTable::i32>(33, "i32"), F::row<&WideTable::i33>(34, "i33"),
                     F::row<&WideTable::i34>(35, "i34"), F::row<&WideTable::i35>(36, "i35"),
                     F::row<&WideTable::i36>(37, "i36"), F::row<&WideTable::i37>(38, "i37"),
                     F::row<&WideTable::i38>(39, "i38"), F::row<&WideTable::i39>(40, "i39"),
                     F::row<&WideTable::s0>(41, "s0"),   F::row<&WideTable::s1>(42, "s1"),
                     F::row<&WideTable::s2>(43, "s2"),   F::row<&WideTable::s3>(44, "s3"),
                     F::row<&WideTable::s4>(45, "s4"),   F::row<&WideTable::s5>(46, "s5"),
                     F::row<&WideTable::s6>(47, "s6"),   F::row<&WideTable::s7>(48, "s7"),
                     F::row<&WideTable::s8>(49, "s8"),   F::row<&WideTable::s9>(50, "s9"),
                     F::row<&WideTable::s10>(51, "s10"), F::row<&WideTable::s11>(52, "s11"),
                     F::row<&WideTable::s12>(53, "s12"), F::row<&WideTable::s13>(54, "s13"),
                     F::row<&WideTable::s14>(55, "s14"), F::row<&WideTable::s15>(56, "s15"),
                     F::row<&WideTable::s16>(57, "s16"), F::row<&WideTable::s17>(58, "s17"),
                     F::row<&WideTable::s18>(59, "s18"), F::row<&WideTable::s19>(60, "s19"),
                     F::row<&WideTable::s20>(61, "s20"), F::row<&WideTable::s21>(62, "s21"),
                     F::row<&WideTable::s22>(63, "s22"), F::row<&WideTable::s23>(64, "s23"),
                     F::row<&WideTable::s24>(65, "s24"), F::row<&WideTable::s25>(66, "s25"),
                     F::row<&WideTable::s26>(67, "s26"), F::row<&WideTable::s27>(68, "s27"),
                     F::row<&WideTable::s28>(69, "s28"), F::row<&WideTable::s29>(70, "s29"),
                     F::row<&WideTable::s30>(71, "s30"), F::row<&WideTable::s31>(72, "s31"),
                     F::row<&WideTable::s32>(73, "s32"), F::row<&WideTable::s33>(74, "s33"),
                     F::row<&WideTable::s34>(75, "s34"), F::row<&WideTable::s35>(76, "s35"),
                     F::row<&WideTable::l0>(77, "l0"),   F::row<&WideTable::l1>(78, "l1"),
                     F::row<&WideTable::l2>(79, "l2"),   F::row<&WideTable::nested>(80, "nested")};
    return t;
  }
  // This calls encode of ZxFields and does not recurse. The table is static and belongs to no
  // single record, so the object has to be passed in on each call.
  void encode() override { fields().encode(*this, *this); }
  void decode() override { fields().decode(*this, *this); }
};

// Times a full round trip. The default member values are the test data, so r needs no filling.
// Because back is created inside the loop, building and destroying its 80 members counts in the
// time along with pack and unpack.
template <class R>
void packUnpack(benchmark::State& state) {
  R r;
  for (auto _ : state) {
    // Has to come before packContents and packSize, which hand this round's bytes to unpack.
    r.pack();
    R back;
    back.unpack(r.packContents(), r.packSize());
    // Using a decoded member keeps the compiler from dropping the work as unused. i39 is field 40,
    // the last of the integers.
    benchmark::DoNotOptimize(back.i39);
  }
  // One item is one record, so the reported rate has to be multiplied by 80 to get members per
  // second.
  state.SetItemsProcessed(state.iterations());
}

// The encoding half of packUnpack on its own. The same r is packed again in each round, so its
// construction stays outside the time.
template <class R>
void packOnly(benchmark::State& state) {
  R r;
  for (auto _ : state) {
    r.pack();
    benchmark::DoNotOptimize(r.packContents());
  }
  state.SetItemsProcessed(state.iterations());
}

template <class R>
void unpackOnly(benchmark::State& state) {
  R r;
  // Packed once before the timed loop starts. The rounds then read the same bytes through r, so r
  // has to outlive the loop and must not be changed in it.
  r.pack();
  for (auto _ : state) {
    // A new object per round means no round starts with values decoded by the one before. Its
    // construction is part of the time, as in packUnpack, so the two results can be set side by
    // side.
    R back;
    back.unpack(r.packContents(), r.packSize());
    benchmark::DoNotOptimize(back.i39);
  }
  state.SetItemsProcessed(state.iterations());
}

// A fixed count gives the variants the same number of rounds instead of letting the library choose
// one for each. It has to stay above the BENCHMARK lines: objects at namespace scope are
// initialized in the order of their definition, and the registrations read this value.
const int kIterations = zxbench::sized(100000, 100);

}  // namespace

// Compare with the next entry: same data, same rounds, and only the way fields reach members
// differs. Name replaces the template spelling in the report.
BENCHMARK(packUnpack<WideOffered>)
    ->Name("pack+unpack/80 members/offered to every member")
    ->Iterations(kIterations);
BENCHMARK(packUnpack<WideTable>)
    ->Name("pack+unpack/80 members/field table")
    ->Iterations(kIterations);
// Packing alone is timed for the table variant only; the cost of the handwritten encode shows up
// within the round trip above.
BENCHMARK(packOnly<WideTable>)->Name("pack/80 members")->Iterations(kIterations);
// Together with the next entry this isolates decoding, so the two methods can be compared without
// the packing time that the round trip adds.
BENCHMARK(unpackOnly<WideOffered>)
    ->Name("unpack/80 members/offered to every member")
    ->Iterations(kIterations);
BENCHMARK(unpackOnly<WideTable>)->Name("unpack/80 members/field table")->Iterations(kIterations);
