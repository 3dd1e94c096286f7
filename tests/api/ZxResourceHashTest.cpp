/*
 * Checks the hashes that hold resources, reservations and properties under names qualified by
 * their class, such as "host.processors". revert() replaces the content from a comma-separated
 * text, and convert() writes it back in slot order, which need not be the order of the text; tests
 * with several printed entries therefore take the order from the keys or accept both. On
 * resources, check(), works(), accept() and release() take a reservation text and apply its items
 * to the entries with the same key.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZxContent.h"
#include "ZxPropertyHash.h"
#include "ZxReservationHash.h"
#include "ZxResourceHash.h"
#include "ZxStringList.h"

namespace {

// The hash's own keys in slot order, joined as the converted texts are.
template <class H>
ZxStringList slotKeys(const H& h) {
  ZxStringList keys;
  h.copykeys(keys);
  return keys;
}

}  // namespace

TEST(ZxResourceHash, RevertKeepsTheLaterOfTwoNamesAndConvertsInSlotOrder) {
  ZxResourceHash h;
  // host.processors stands here twice; the later 1/4 replaces 2/8, which leaves three entries and
  // a total of 4.
  h.revert("host.processors=2/8,host.memory=16000,host.processors=1/4,global.paint=0/3");
  ASSERT_EQ(h.count(), 3);
  EXPECT_EQ(h.get("host.processors")->total(), 4);
  ZxStringList keys = slotKeys(h);
  ZxString expect;
  for (int i = 0; i < keys.length(); ++i) {
    if (i) expect += ',';
    expect += h.get(*keys.get(i))->fullname();
  }
  EXPECT_EQ(h.convert(), expect);
  // Both forms agree because none of these entries has a value object.
  EXPECT_EQ(h.simpleconvert(), expect);

  // The earlier entries go away, and a lone number is read as the total, so the entry prints as
  // 0/1.
  h.revert("host.gpu=1");
  EXPECT_EQ(h.count(), 1);
  EXPECT_EQ(h.convert(), ZxString("host.gpu=0/1"));
  h.revert("");
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.convert(), ZxString(""));
}

TEST(ZxResourceHash, CheckAndWorksOverAReservationText) {
  ZxResourceHash h;
  h.revert("host.processors=2/8,host.memory=0/16000,license.paint=3/4,unlimited.tokens=0");
  // check() asks whether enough is free now, works() whether the total could ever do. With 2 of 8
  // processors in use, 7 fails the first and passes the second, and 9 fails both. "all" needs a
  // resource with nothing in use, so check() passes it for memory and not for processors. One
  // failing item fails the whole text, while an empty text passes. The key includes the class, so
  // "global.processors" finds no entry.
  const struct {
    const char* text;
    bool check, works;
  } cases[] = {
      {"", true, true},
      {"host.processors=6", true, true},
      {"host.processors=7", false, true},
      {"host.processors=9", false, false},
      {"host.processors=all", false, true},
      {"host.memory=all,host.processors=1", true, true},
      {"host.processors=1,license.paint=2", false, true},
      {"host.processors=1,host.gpu=1", false, false},  // a resource the hash lacks
      {"unlimited.tokens=100", true, true},
      {"global.processors=1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(h.check(c.text), c.check);
    EXPECT_EQ(h.works(c.text), c.works);
  }
}

TEST(ZxResourceHash, AcceptReleaseAndReset) {
  ZxResourceHash h;
  h.revert("host.processors=2/8,host.memory=0/16000,license.paint=0/4");
  // Six of 8 processors are free, enough for the maximum of 4, so the use goes from 2 to 6. The
  // same request below finds only 2 free and books just those.
  h.accept("host.processors=1+4,license.paint=1,host.gpu=2");  // the gpu is skipped
  EXPECT_EQ(h.get("host.processors")->used(), 6);
  EXPECT_EQ(h.get("license.paint")->used(), 1);
  EXPECT_EQ(h.get("host.gpu"), nullptr);
  h.accept("host.processors=1+4");
  EXPECT_EQ(h.get("host.processors")->used(), 8);  // the rest
  h.release("host.processors=1+4,license.paint=1");
  EXPECT_EQ(h.get("host.processors")->used(), 7);  // returns the count, not what was booked
  EXPECT_EQ(h.get("license.paint")->used(), 0);
  // A release is not compared with what was booked, so a second one takes the use from 0 to -1;
  // reset() must bring such a value back to 0 too.
  h.release("license.paint=1");
  EXPECT_EQ(h.get("license.paint")->used(), -1);
  // With nothing in use, "all" books the whole total.
  h.accept("host.memory=all");
  EXPECT_EQ(h.get("host.memory")->used(), 16000);
  h.reset();
  EXPECT_EQ(h.get("host.processors")->used(), 0);
  EXPECT_EQ(h.get("host.memory")->used(), 0);
  EXPECT_EQ(h.get("license.paint")->used(), 0);
}

// An entry set without a value has no text and nothing to reset.
TEST(ZxResourceHash, AnEntryWithoutAValueIsPassedOver) {
  ZxResourceHash h;
  h.revert("host.gpu=2");
  // The key is stored with a null pointer, so reset() and convert() have to test each value before
  // using it. The entry still counts: count() gives 2 although one resource is printed.
  h.set(nullptr, "host.none");
  h.accept("host.gpu=1");
  h.reset();
  EXPECT_EQ(h.get("host.gpu")->used(), 0);
  EXPECT_EQ(h.convert(), ZxString("host.gpu=0/2"));
  EXPECT_EQ(h.count(), 2);
}

// Count at tag 1, then the key at tag 10 and the resource at tag 30.
TEST(ZxResourceHash, GoldenBytes) {
  ZxResourceHash h;
  h.revert("host.cpu=2/8");
  ASSERT_TRUE(h.pack());
  // The parts add up to the 75 given: version 4, count 8, key 8 + 8, a header of 12 for the
  // resource, and 35 for its content. That header ends in the length 0x23 = 35, which is 11 bytes
  // for the name and 8 for each of three numbers; no second version precedes them.
  const std::string expect(
      "\x00\x00\x00\x01"
      "\x00\x01\x00\x01\x00\x00\x00\x01"
      "\x00\x0A\x00\x03\x00\x00\x00\x08"
      "host.cpu"
      "\x00\x1E\x00\x04\x00\x00\x00\x0A\x00\x00\x00\x23"
      "\x00\x01\x00\x03\x00\x00\x00\x03"
      "cpu"
      "\x00\x02\x00\x01\x00\x00\x00\x08"
      "\x00\x03\x00\x01\x00\x00\x00\x02"
      "\x00\x04\x00\x01\x00\x00\x00\x02",
      75);
  EXPECT_EQ(std::string(h.packContents(), h.packSize()), expect);

  ZxPack* made = ZxContent::make(zxtype::ZxResourceHash);
  ASSERT_NE(made, nullptr);
  auto* back = dynamic_cast<ZxResourceHash*>(made);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->unpack(expect.data(), static_cast<int>(expect.size())), ZxPack::kDecoded);
  EXPECT_EQ(back->convert(), ZxString("host.cpu=2/8"));
  delete made;
}

TEST(ZxReservationHash, RevertConvertAndSingleValues) {
  ZxReservationHash h;
  // The later entry replaces the earlier one as a whole: the count becomes 4 and the greediness of
  // "2+" is gone.
  h.revert("host.processors=2+,license.paint=1,host.processors=4");
  ASSERT_EQ(h.count(), 2);
  EXPECT_EQ(h.get("host.processors")->count(), 4);
  EXPECT_EQ(h.get("host.processors")->greediness(), 0);
  const ZxString text = h.convert();
  EXPECT_TRUE(text == "host.processors=4,license.paint=1" ||
              text == "license.paint=1,host.processors=4")
      << text;
  ZxReservationHash copy;
  copy.copy(h);
  // Equal texts mean that the copy has the same entries and gives them in the same order.
  EXPECT_EQ(copy.convert(), text);
  ASSERT_TRUE(h.pack());
  ZxReservationHash back;
  ASSERT_EQ(back.unpack(h.packContents(), h.packSize()), ZxPack::kDecoded);
  EXPECT_EQ(back.get("license.paint")->count(), 1);
  EXPECT_EQ(back.type(), zxtype::ZxReservationHash);
  EXPECT_EQ(back.typeXML(), ZxString("reservation_hash"));
}

TEST(ZxPropertyHash, RevertConvertAndContent) {
  ZxPropertyHash h;
  // A value with a blank needs quotes in the list text; they are removed on reading and put back
  // on writing. Of the two host.os values the later one stays.
  h.revert("host.os=linux,host.os=mac,global.site='north end'");
  ASSERT_EQ(h.count(), 2);
  EXPECT_EQ(h.get("host.os")->value(), ZxString("mac"));
  EXPECT_EQ(h.get("global.site")->value(), ZxString("north end"));
  const ZxString text = h.convert();
  EXPECT_TRUE(text == "host.os=mac,global.site='north end'" ||
              text == "global.site='north end',host.os=mac")
      << text;
  EXPECT_EQ(h.simpleconvert(), text);

  ASSERT_TRUE(h.pack());
  ZxPack* made = ZxContent::make(zxtype::ZxPropertyHash);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->unpack(h.packContents(), h.packSize()), ZxPack::kDecoded);
  auto* back = dynamic_cast<ZxPropertyHash*>(made);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get("host.os")->value(), ZxString("mac"));
  delete made;
}

TEST(ZxPropertyHash, ValueObjectsStayWithTheirHash) {
  ZxPropertyHash h;
  // "watchdog 5" creates a value object whose current value is "1" here. copy() leaves the object
  // behind and takes only that value, so the copy prints as "host.w=1".
  h.revert("host.w=watchdog 5,host.os=linux");
  ASSERT_NE(h.get("host.w")->objectvalue(), nullptr);
  EXPECT_EQ(h.get("host.w")->value(), ZxString("1"));
  ZxPropertyHash copy;
  copy.copy(h);
  EXPECT_EQ(copy.get("host.w")->objectvalue(), nullptr);
  EXPECT_EQ(copy.get("host.w")->fullname(), ZxString("host.w=1"));
}
