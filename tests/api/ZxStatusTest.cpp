/*
 * Pins down the integer codes behind ZxStatus and ZxState and the counters that ZxStatusTally
 * keeps for them. One table of codes and names feeds the naming and predicate tests, so a new
 * status belongs there first. The tally is then checked in its two outside forms: a line of eleven
 * numbers from convert() and revert(), and tagged binary fields from the packing helpers. Both use
 * the same counter order, and changing it would break the expected texts and bytes here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ZxContent.h"
#include "ZxRecordBytes.h"
#include "ZxState.h"
#include "ZxStatus.h"
#include "ZxStatusTally.h"

using namespace zxtest;

namespace {
// In the table below, active goes with bit 256 of the code: 336 is 256 + 80 and active, while 48
// lacks the bit and is done.
struct Named {
  int code;
  const char* name;
  bool active;
};

constexpr Named kStatuses[] = {
    {0, "none", false},     {5, "saved", false},    {16, "complete", false},
    {21, "warning", false}, {32, "failed", false},  {48, "killed", false},
    {261, "dying", true},   {262, "exiting", true}, {265, "registering", true},
    {272, "blocked", true}, {293, "paused", true},  {304, "suspended", true},
    {320, "pending", true}, {323, "waiting", true}, {325, "badlogin", true},
    {336, "running", true},
};
}  // namespace

TEST(ZxStatusNames, EveryCodeNamesItselfAndItsNameParsesBack) {
  for (const Named& n : kStatuses) {
    SCOPED_TRACE(n.name);
    ZxStatus s(n.code);
    EXPECT_EQ(s.value(), ZxString(n.name));
    EXPECT_EQ(s.active(), n.active);
    EXPECT_EQ(s.done(), !n.active);
    // For "none" this proves little, since text that matches no name gives 0 as well.
    EXPECT_EQ(ZxStatus(ZxString(n.name)).integervalue(), n.code);
    std::ostringstream os;
    os << s;
    EXPECT_EQ(os.str(), n.name);
  }
}

TEST(ZxStatusNames, OtherTextsParseToNoneAndOtherCodesKeepTheirNumber) {
  for (const char* text : {"Running", "", "none", "RUNNING", "running ", "done"}) {
    SCOPED_TRACE(text);
    // Starts from 336 so that a 0 afterwards shows the text replaced the old code. Names match
    // exactly: a capital or a trailing blank is enough to miss.
    ZxStatus s(336);
    s.value(ZxString(text));
    EXPECT_EQ(s.integervalue(), 0);
  }
  // An unlisted code keeps its number but borrows the name "none", while none() looks at the
  // number and says no. Sending such a status as text therefore loses the code.
  ZxStatus odd(999);
  EXPECT_EQ(odd.integervalue(), 999);
  EXPECT_EQ(odd.value(), ZxString("none"));
  EXPECT_TRUE(odd.active());  // bit 256 is set in 999
  EXPECT_FALSE(odd.none());
  // 7 has no name either, but without bit 256 it counts as done.
  ZxStatus low(7);
  EXPECT_TRUE(low.done());
  ZxStatus a;
  a = ZxString("killed");
  EXPECT_TRUE(a.killed());
  a.copy(ZxString("paused"));
  EXPECT_TRUE(a.paused());
}

TEST(ZxStatusPredicates, EachNamedPredicateHoldsForItsCodeOnly) {
  using P = bool (ZxStatus::*)() const;
  struct Row {
    int code;
    P pred;
  };
  const Row rows[] = {
      {0, &ZxStatus::none},      {5, &ZxStatus::saved},     {16, &ZxStatus::complete},
      {21, &ZxStatus::warning},  {32, &ZxStatus::failed},   {48, &ZxStatus::killed},
      {261, &ZxStatus::dying},   {262, &ZxStatus::exiting}, {265, &ZxStatus::registering},
      {272, &ZxStatus::blocked}, {293, &ZxStatus::paused},  {304, &ZxStatus::suspended},
      {320, &ZxStatus::pending}, {323, &ZxStatus::waiting}, {325, &ZxStatus::badlogin},
      {336, &ZxStatus::running}};
  // Tries every predicate against every code, so two swapped predicates or one that tests a shared
  // bit would show up.
  for (const Row& r : rows)
    for (const Named& n : kStatuses) {
      SCOPED_TRACE(n.name);
      EXPECT_EQ((ZxStatus(n.code).*r.pred)(), n.code == r.code) << r.code;
    }
}

TEST(ZxStatusPredicates, AssignedAreTheStatusesThatHoldAWorker) {
  for (const Named& n : kStatuses) {
    // Narrower than active: blocked, paused, pending, registering and badlogin are active but not
    // assigned.
    bool expect = n.code == 304 || n.code == 323 || n.code == 336 || n.code == 261 || n.code == 262;
    EXPECT_EQ(ZxStatus(n.code).assigned(), expect) << n.name;
  }
}

TEST(ZxStatusPredicates, EqualsTakesTheOwnNameOrAGroupWord) {
  // A status answers to its own name and to the group words "done", "active" and "assigned", so
  // code 0 equals both "none" and "done". Case matters, and an empty or unfamiliar word matches
  // nothing.
  struct Row {
    int code;
    const char* text;
    bool expect;
  } rows[] = {
      {0, "done", true},       {0, "none", true},       {272, "active", true},
      {272, "blocked", true},  {272, "done", false},    {16, "assigned", false},
      {16, "done", true},      {336, "assigned", true}, {336, "running", true},
      {336, "Running", false}, {336, "pending", false}, {336, "busy", false},
      {16, "", false},         {323, "assigned", true}, {48, "active", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ZxStatus(r.code).equals(ZxString(r.text)), r.expect) << r.code << " " << r.text;
}

TEST(ZxState, NamesAndParsing) {
  struct Row {
    int code;
    const char* name;
  } rows[] = {{0, "none"}, {1, "active"}, {2, "panic"}, {3, "registering"}, {257, "down"}};
  for (const Row& r : rows) {
    EXPECT_EQ(ZxState(r.code).value(), ZxString(r.name));
    EXPECT_EQ(ZxState(ZxString(r.name)).integervalue(), r.code);
  }
  // As with ZxStatus, an unlisted code keeps its number and is named "none".
  EXPECT_EQ(ZxState(4).value(), ZxString("none"));
  EXPECT_EQ(ZxState(4).integervalue(), 4);
  EXPECT_EQ(ZxState("Down").integervalue(), 0);
  EXPECT_EQ(ZxState("").integervalue(), 0);
  EXPECT_TRUE(ZxState("down").down());
  EXPECT_TRUE(ZxState(1).active());
  // 257 is 256 + 1, so a test of the low bit alone would wrongly take "down" for active.
  EXPECT_FALSE(ZxState(257).active());
  EXPECT_TRUE(ZxState(3).registering());
  ZxState s;
  s = ZxString("panic");
  EXPECT_EQ(s.integervalue(), 2);
}

TEST(ZxStatusEncoding, StatusAndStateAreOneIntegerAtTagOne) {
  ZxStatus s(336);
  // After the version come the tag and the kind, two bytes each, then the value in four bytes,
  // high byte first: 336 is 0x150, so it ends in 01 50. The explicit length 8 is needed because
  // the text contains zero bytes.
  EXPECT_EQ(packed(s), kVersion + std::string("\x00\x01\x00\x01\x00\x00\x01\x50", 8));
  ZxState st(257);
  EXPECT_EQ(packed(st), kVersion + std::string("\x00\x01\x00\x01\x00\x00\x01\x01", 8));
  EXPECT_EQ(unpacked<ZxStatus>(packed(s)).integervalue(), 336);
  EXPECT_EQ(unpacked<ZxState>(packed(st)).integervalue(), 257);
}

TEST(ZxStatusTally, CodesMapToTheirCounterAndTheRestToUnknown) {
  struct Row {
    int code;
    int (ZxStatusTally::*get)() const;
  } rows[] = {{16, &ZxStatusTally::complete},  {21, &ZxStatusTally::warning},
              {32, &ZxStatusTally::failed},    {48, &ZxStatusTally::killed},
              {272, &ZxStatusTally::blocked},  {304, &ZxStatusTally::suspended},
              {320, &ZxStatusTally::pending},  {323, &ZxStatusTally::waiting},
              {325, &ZxStatusTally::badlogin}, {336, &ZxStatusTally::running},
              {0, &ZxStatusTally::unknown},    {5, &ZxStatusTally::unknown},
              {261, &ZxStatusTally::unknown},  {262, &ZxStatusTally::unknown},
              {265, &ZxStatusTally::unknown},  {293, &ZxStatusTally::unknown},
              {999, &ZxStatusTally::unknown}};
  for (const Row& r : rows) {
    ZxStatusTally t;
    // Two calls show that add() accumulates. The codes without a counter of their own share
    // unknown, and get() takes the same route, so get(5) also gives what was added under 0.
    t.add(r.code, 3);
    t.add(r.code, 2);
    EXPECT_EQ((t.*r.get)(), 5) << r.code;
    EXPECT_EQ(t.get(r.code), 5) << r.code;
    EXPECT_EQ(t.total(), 5) << r.code;
  }
}

TEST(ZxStatusTally, SumsAddingAndClearing) {
  ZxStatusTally t;
  // Powers of two give every counter its own bit, so a sum shows exactly which counters went into
  // it.
  t.complete(1);
  t.failed(2);
  t.killed(4);
  t.warning(8);
  t.blocked(16);
  t.waiting(32);
  t.suspended(64);
  t.pending(128);
  t.running(256);
  t.unknown(512);
  t.badlogin(1024);
  EXPECT_EQ(t.done(), 1 + 2 + 4 + 8);
  // badlogin is left out of this sum, although a ZxStatus of 325 does report active(). It shows up
  // only in total(), and so does unknown.
  EXPECT_EQ(t.active(), 16 + 32 + 64 + 128 + 256);
  // Dying and exiting are assigned in ZxStatus but are counted as unknown here, so this sum cannot
  // include them.
  EXPECT_EQ(t.assigned(), 32 + 64 + 256);
  EXPECT_EQ(t.total(), 2047);
  ZxStatusTally u;
  u.add(t);
  u.add(t);
  EXPECT_EQ(u.total(), 2 * 2047);
  EXPECT_EQ(u.badlogin(), 2048);
  u.clear();
  EXPECT_EQ(u.total(), 0);
  EXPECT_EQ(u.convert(), ZxString("0 0 0 0 0 0 0 0 0 0 0"));
}

TEST(ZxStatusTally, SumsOfHostileCountersWrapInsteadOfOverflowing) {
  ZxStatusTally t;
  // 0x7fffffff + 1 must come out as the lowest int. Signed overflow is undefined in C++, so both
  // the sums and add() have to calculate in unsigned.
  t.running(0x7fffffff);
  t.pending(1);
  EXPECT_EQ(t.active(), static_cast<int>(0x80000000u));
  t.add(336, 1);
  EXPECT_EQ(t.running(), static_cast<int>(0x80000000u));
}

TEST(ZxStatusTally, ConvertWritesTheWireOrder) {
  ZxStatusTally t;
  t.running(1);
  t.blocked(2);
  t.complete(3);
  t.pending(4);
  t.suspended(5);
  t.failed(6);
  t.killed(7);
  t.waiting(8);
  t.unknown(9);
  t.warning(10);
  // Shows that a negative counter is written with its sign, although revert() stops at a minus.
  t.badlogin(-11);
  EXPECT_EQ(t.convert(), ZxString("1 2 3 4 5 6 7 8 9 10 -11"));
}

TEST(ZxStatusTally, RevertReadsDigitsAndBlanksOnly) {
  struct Row {
    // A blank ends a field and the blanks right after it are skipped. In "  5" the first blank
    // ends an empty field, so running becomes 0 and blocked 5. Any other character, even a tab or
    // a sign, ends the reading: "7x 8" keeps the 7 and drops the 8. Numbers after the eleventh are
    // ignored.
    const char* text;
    const char* expect;  // convert() afterwards
  } rows[] = {
      {"1 2 3", "1 2 3 0 0 0 0 0 0 0 0"},
      {"  5", "0 5 0 0 0 0 0 0 0 0 0"},
      {"1\t2", "1 0 0 0 0 0 0 0 0 0 0"},
      {"1 -2 3", "1 0 0 0 0 0 0 0 0 0 0"},
      {"", "0 0 0 0 0 0 0 0 0 0 0"},
      {"1   2    3", "1 2 3 0 0 0 0 0 0 0 0"},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13", "1 2 3 4 5 6 7 8 9 10 11"},
      {"1 2 3 4 5 6 7 8 9 10 11x", "1 2 3 4 5 6 7 8 9 10 11"},
      {"7x 8", "7 0 0 0 0 0 0 0 0 0 0"},
      {"+3", "0 0 0 0 0 0 0 0 0 0 0"},
      {"4294967297 1", "1 1 0 0 0 0 0 0 0 0 0"},  // the low 32 bits, as the C reader gives
  };
  for (const Row& r : rows) {
    ZxStatusTally t;
    // Fills running and unknown beforehand, so the zeros expected below prove that revert() also
    // resets the counters the text does not reach.
    t.add(336, 99);
    t.add(0, 99);
    t.revert(ZxString(r.text));
    EXPECT_EQ(t.convert(), ZxString(r.expect)) << r.text;
  }
}

TEST(ZxStatusTally, ConvertThenRevertRestoresNonNegativeTallies) {
  ZxStatusTally t;
  int k = 0;
  // The codes stand in text order, with 0 for the unknown counter, and the values run 7, 1007,
  // 2007 and so on, so an exchanged pair cannot go unnoticed.
  for (int code : {336, 272, 16, 320, 304, 32, 48, 323, 0, 21, 325}) t.add(code, k++ * 1000 + 7);
  ZxStatusTally back;
  back.revert(t.convert());
  EXPECT_EQ(back.convert(), t.convert());
  EXPECT_EQ(back.total(), t.total());
}

// Tags 0 to 10, each an integer, in the wire order; written out byte by byte.
TEST(ZxStatusTally, EncodesTagsZeroToTenInWireOrder) {
  ZxStatusTally t;
  t.running(1);
  t.blocked(2);
  t.complete(3);
  t.pending(4);
  t.suspended(5);
  t.failed(6);
  t.killed(7);
  t.waiting(8);
  t.unknown(9);
  t.warning(10);
  // Four different bytes show the byte order, which the small values above cannot.
  t.badlogin(0x01020304);
  // 4 bytes of version and 11 fields of 8 make 92. Without that length the string would end at its
  // first zero byte.
  const std::string golden(
      "\x00\x00\x00\x01"                   // version 1
      "\x00\x00\x00\x01\x00\x00\x00\x01"   // tag 0 running 1
      "\x00\x01\x00\x01\x00\x00\x00\x02"   // tag 1 blocked 2
      "\x00\x02\x00\x01\x00\x00\x00\x03"   // tag 2 complete 3
      "\x00\x03\x00\x01\x00\x00\x00\x04"   // tag 3 pending 4
      "\x00\x04\x00\x01\x00\x00\x00\x05"   // tag 4 suspended 5
      "\x00\x05\x00\x01\x00\x00\x00\x06"   // tag 5 failed 6
      "\x00\x06\x00\x01\x00\x00\x00\x07"   // tag 6 killed 7
      "\x00\x07\x00\x01\x00\x00\x00\x08"   // tag 7 waiting 8
      "\x00\x08\x00\x01\x00\x00\x00\x09"   // tag 8 unknown 9
      "\x00\x09\x00\x01\x00\x00\x00\x0A"   // tag 9 warning 10
      "\x00\x0A\x00\x01\x01\x02\x03\x04",  // tag 10 badlogin
      92);
  EXPECT_EQ(packed(t), golden);

  // Decodes the fixed bytes and not the output of packed(), so an error made alike in both
  // directions would still be caught.
  ZxStatusTally back = unpacked<ZxStatusTally>(golden);
  EXPECT_EQ(back.convert(), t.convert());
  EXPECT_EQ(back.badlogin(), 0x01020304);
}

TEST(ZxStatusTally, DecodingTakesTagsInAnyOrderAndSkipsTheUnknown) {
  // Tag 4 belongs to suspended but arrives here as a string, so it is skipped and the counter
  // stays 0. Tag 11 lies past the last counter. What remains is 5 + 6 = 11.
  std::string bytes = kVersion + i32(10, 5) + str(4, "skip me") + i32(0, 6) + i32(11, 99);
  ZxStatusTally t = unpacked<ZxStatusTally>(bytes);
  EXPECT_EQ(t.badlogin(), 5);
  EXPECT_EQ(t.running(), 6);
  EXPECT_EQ(t.suspended(), 0);
  EXPECT_EQ(t.total(), 11);
}

TEST(ZxStatusTally, TravelsAsMessageContent) {
  ZxPack* p = ZxContent::make(zxtype::ZxStatusTally);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type(), zxtype::ZxStatusTally);
  // The cast checks the real class of the object, which type() merely reports. The caller owns
  // what make() returns.
  EXPECT_NE(dynamic_cast<ZxStatusTally*>(p), nullptr);
  delete p;
}
