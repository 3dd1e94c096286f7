/*
 * Pins the binary and XML forms of ZxCommand and of ZxBumpCommand, which adds a difference and a
 * direction to it. Expected bytes are put together by hand from tagged entries, so a changed tag,
 * type or default shows up even if packing and unpacking still agree. The fill and expectFilled
 * helpers set and check the shared command part, and the copy and round-trip tests of both classes
 * use them.
 */
#include <gtest/gtest.h>

#include "ZxBumpCommand.h"
#include "ZxCommand.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

namespace {
// Entries stand in tag order and empty lists are written too. Tags 5 and 7, restrictions and
// background, default to 1; tags 6 and 8, limit and action, default to 0.
const std::string kDefaultCommand = list(1, 21, 0) + list(2, 18, 0) + list(3, 60, 0) +
                                    list(4, 55, 0) + u8(5, 1) + i32(6, 0) + u8(7, 1) + i32(8, 0) +
                                    list(9, 198, 0);

void fill(ZxCommand& c) {
  c.filters().append(new ZxFilter("user", "ana"));
  c.jobids().append(new ZxJobId(10, 2));
  c.jobids().append(new ZxJobId(11));
  c.workids().append(new ZxWorkId);
  c.callbackids().append(new ZxCallbackId(10, 3));
  c.groups().append(new ZxString("g1"));
  c.groups().append(new ZxString("g2"));
  // Both flags get the opposite of their default 1, so a field lost in a copy or a round trip
  // cannot pass unnoticed.
  c.restrictions(0);
  c.background(0);
  c.limit(50);
  c.action(215);
}

// Must be kept in step with fill. A failed ASSERT leaves this helper but not the calling test,
// which goes on with its remaining checks.
void expectFilled(const ZxCommand& c) {
  ASSERT_EQ(c.filters().length(), 1);
  EXPECT_EQ(text(c.filters().get(0)->name()), "user");
  ASSERT_EQ(c.jobids().length(), 2);
  EXPECT_EQ(c.jobids().get(0)->id(), 10);
  EXPECT_EQ(c.jobids().get(0)->subid(), 2);
  EXPECT_EQ(c.jobids().get(1)->id(), 11);
  EXPECT_EQ(c.workids().length(), 1);
  ASSERT_EQ(c.callbackids().length(), 1);
  EXPECT_EQ(c.callbackids().get(0)->callid(), 3);
  ASSERT_EQ(c.groups().length(), 2);
  EXPECT_EQ(text(*c.groups().get(1)), "g2");
  EXPECT_EQ(c.restrictions(), 0);
  EXPECT_EQ(c.background(), 0);
  EXPECT_EQ(c.limit(), 50);
  EXPECT_EQ(c.action(), 215);
}
}  // namespace

TEST(ZxCommandDefaults, NewCommandAndActionConstructor) {
  ZxCommand c, d(215);
  EXPECT_EQ(c.restrictions(), 1);
  EXPECT_EQ(c.background(), 1);
  EXPECT_EQ(c.limit(), 0);
  EXPECT_EQ(c.action(), 0);
  EXPECT_EQ(d.action(), 215);
  EXPECT_EQ(packed(c), kVersion + kDefaultCommand);
  std::string withAction = kVersion + kDefaultCommand;
  // The third argument is the length of the replaced entry in bytes, not its tag. The rest of the
  // default encoding stays the same.
  withAction.replace(withAction.find(i32(8, 0)), 8, i32(8, 215));
  EXPECT_EQ(packed(d), withAction);
}

TEST(ZxCommandEncoding, HandWrittenEntriesDecode) {
  // The entries come out of tag order and several are left out. Decoding must accept both:
  // background is missing and keeps its default 1, while the negative subid -2 survives as a
  // signed number.
  std::string bytes = kVersion + i32(8, 215) + list(4, 55, 1, str(10, "g")) + u8(5, 0) +
                      list(2, 18, 1, nested(10, 19, i32(1, 77) + i32(2, -2))) + i32(6, 9);
  ZxCommand c;
  ASSERT_EQ(unpack(c, bytes), ZxPack::kDecoded);
  EXPECT_EQ(c.action(), 215);
  EXPECT_EQ(c.restrictions(), 0);
  EXPECT_EQ(c.background(), 1);
  EXPECT_EQ(c.limit(), 9);
  ASSERT_EQ(c.jobids().length(), 1);
  EXPECT_EQ(c.jobids().get(0)->subid(), -2);
  EXPECT_EQ(text(*c.groups().get(0)), "g");
}

TEST(ZxCommandEncoding, BinaryAndXmlRoundTrips) {
  ZxCommand c;
  fill(c);
  ZxCommand b;
  ASSERT_EQ(unpack(b, packed(c)), ZxPack::kDecoded);
  expectFilled(b);
  std::string x = xml(c);
  // XML has its own order: restrictions, limit, background, with the callbacks last, whereas the
  // binary form follows the tags.
  const char* order[] = {"<filter_list>", "<job_id_list>",  "<work_id_list>",
                         "<group_list>",  "<restrictions>", "<limit>",
                         "<background>",  "<action>",       "<callback_id_list>"};
  size_t at = 0;
  for (const char* e : order) {
    // Each search starts where the last element was found, so an element out of order is reported
    // as missing.
    size_t k = x.find(e, at);
    ASSERT_NE(k, std::string::npos) << e;
    at = k;
  }
  ZxCommand fromXml;
  ASSERT_EQ(unpackXML(fromXml, x), 0);
  expectFilled(fromXml);
}

TEST(ZxCommandCopy, CopyIsDeepAndReplacesOldItems) {
  ZxCommand c;
  fill(c);
  ZxCommand d;
  // The target starts with a job of its own; if assignment appended, there would be three jobs
  // instead of two.
  d.jobids().append(new ZxJobId(1));
  d = c;
  // Emptying the source afterwards would also empty d if the two shared their items.
  c.jobids().clear();
  expectFilled(d);
}

TEST(ZxBumpCommand, CommandPartCopiedDirectionKept) {
  ZxCommand c;
  fill(c);
  ZxBumpCommand b;
  b.diff(4);
  b.direction(2);
  // The argument is a plain command without diff and direction, so the target has to keep its own
  // 4 and 2.
  b.copy(c);
  expectFilled(b);
  EXPECT_EQ(b.diff(), 4);
  EXPECT_EQ(b.direction(), 2);
  EXPECT_EQ(text(b.directionstring()), "bottom");
}

TEST(ZxBumpCommand, DirectionStrings) {
  // Just 1 and 2 have a text; neighbours on both sides and a negative value must give an empty
  // string.
  struct Case {
    int direction;
    const char* text;
  } cases[] = {{1, "top"}, {2, "bottom"}, {0, ""}, {3, ""}, {-1, ""}};
  for (const Case& c : cases) {
    ZxBumpCommand b;
    b.direction(c.direction);
    EXPECT_EQ(text(b.directionstring()), c.text) << c.direction;
  }
}

TEST(ZxBumpCommand, OwnTagsFollowTheCommandsAndRoundTrip) {
  ZxBumpCommand b;
  b.diff(-3);
  b.direction(1);
  // The added fields use tags 10 and 11, after the command's last tag 9, so the command part keeps
  // its encoding.
  EXPECT_EQ(packed(b), kVersion + kDefaultCommand + i32(10, -3) + i32(11, 1));
  EXPECT_EQ(b.type(), zxtype::ZxBumpCommand);

  // Filling touches the command part alone, so diff -3 and direction 1 are still in place for the
  // round trips.
  fill(b);
  ZxBumpCommand back;
  ASSERT_EQ(unpack(back, packed(b)), ZxPack::kDecoded);
  expectFilled(back);
  EXPECT_EQ(back.diff(), -3);
  EXPECT_EQ(back.direction(), 1);

  std::string x = xml(b);
  EXPECT_LT(x.find("<callback_id_list>"), x.find("<diff>-3</diff>"));
  EXPECT_LT(x.find("<diff>"), x.find("<direction>1</direction>"));
  ZxBumpCommand fromXml;
  ASSERT_EQ(unpackXML(fromXml, x), 0);
  expectFilled(fromXml);
  EXPECT_EQ(fromXml.direction(), 1);
  ZxBumpCommand copy(b);
  EXPECT_EQ(copy.diff(), -3);
  expectFilled(copy);
}
