/*
 * Checks a resource, which has a class, a name, an amount in use and a total, written as
 * "host.processors=2/8". The text may name a value object instead of numbers, and refresh() then
 * takes the total from it. works() compares a reservation with the total and check() with what is
 * free, while accept() and release() change the amount in use without asking either, so a caller
 * has to check first. The byte, XML and list tests compare through the same text form.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ZxContent.h"
#include "ZxReservation.h"
#include "ZxResource.h"
#include "ZxResourceList.h"
#include "ZxStringHash.h"
#include "ZxValue.h"
#include "ZxWatchDog.h"

TEST(ZxResource, ParsesAndPrintsOneResource) {
  // A lone number is the total, "of" separates used and total just as "/" does, and blanks around
  // the parts are dropped. For unlimited the number is ignored. An unknown class still leaves the
  // name but prints as empty text, and without an equals sign not even class and name are set.
  const struct {
    const char* text;
    int cls;
    const char* name;
    int used, total;
    const char* printed;
  } cases[] = {
      {"host.processors=2/8", 2, "processors", 2, 8, "host.processors=2/8"},
      {"host.memory=16000", 2, "memory", 0, 16000, "host.memory=0/16000"},
      {" host . memory = 3 / 9", 2, "memory", 3, 9, "host.memory=3/9"},
      {"global.paint=1 of 4", 3, "paint", 1, 4, "global.paint=1/4"},
      {"license.paint=5 7", 5, "paint", 0, 0, "license.paint=0/0"},  // two tokens: untouched
      {"license_host.x=1/2", 8, "x", 1, 2, "license_host.x=1/2"},
      {"unlimited.tokens=5", 1, "tokens", 0, 0, "unlimited.tokens"},
      {"render.cpu=2/8", 0, "cpu", 0, 0, ""},
      {"host.processors", 0, "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZxResource r{ZxString(c.text)};
    EXPECT_EQ(r.cls(), c.cls);
    EXPECT_EQ(r.name(), ZxString(c.name));
    EXPECT_EQ(r.used(), c.used);
    EXPECT_EQ(r.total(), c.total);
    EXPECT_EQ(r.fullname(), ZxString(c.printed));
    EXPECT_EQ(r.simplename(), ZxString(c.printed));
  }
}

TEST(ZxResource, ValueObjectGivesTheTotal) {
  ZxResource r{ZxString("host.processors=watchdog 15")};
  ASSERT_NE(r.objectvalue(), nullptr);
  EXPECT_EQ(r.objectvalue()->cls(), ZxString("watchdog"));
  EXPECT_EQ(r.total(), 0);  // counts stay until a refresh
  // fullname() gives the text from which the value object can be built again, while simplename()
  // gives the plain counts.
  EXPECT_EQ(r.fullname(), ZxString("host.processors=watchdog 15"));
  EXPECT_EQ(r.simplename(), ZxString("host.processors=0/0"));

  ZxStringHash readings;
  // The return value tells whether the total changed: going from 0 to 1 gives true, and asking
  // again with the same readings gives false.
  EXPECT_TRUE(r.refresh(readings));  // no idle reading: "1"
  EXPECT_EQ(r.total(), 1);
  EXPECT_FALSE(r.refresh(readings));
  // With this reading the watchdog's value drops to 0, which changes the total again.
  readings.set(new ZxString("901"), "last_activity");
  EXPECT_TRUE(r.refresh(readings));
  EXPECT_EQ(r.total(), 0);

  // Without a value object there is nothing to ask, so the total of 4 stays. The constructor takes
  // the total before the used amount, the reverse of the text form.
  ZxResource plain(2, "cpu", 4, 0);
  EXPECT_FALSE(plain.refresh(readings));
  EXPECT_EQ(plain.total(), 4);
}

TEST(ZxResource, ComposedValueTextIsQuotedOrBraced) {
  ZxResource r(2, "slots", 0, 0);
  // This overload of total() sets a value object rather than a number, and the second call
  // replaces the first object. A blank in the value calls for single quotes, a line break for
  // braces.
  r.total(new ZxValue(ZxString("a b")));
  EXPECT_EQ(r.fullname(), ZxString("host.slots=value 'a b'"));
  r.total(new ZxValue(ZxString("a\nb")));
  EXPECT_EQ(r.fullname(), ZxString("host.slots=value {a\nb}"));
}

TEST(ZxResource, CopiesLeaveTheValueObject) {
  ZxResource a{ZxString("host.processors=watchdog 15")};
  a.used(2);
  ZxResource b(a);
  EXPECT_EQ(b.objectvalue(), nullptr);
  EXPECT_EQ(b.used(), 2);
  EXPECT_EQ(b.resname(), ZxString("host.processors"));
  ZxResource c{ZxString("host.x=watchdog 2")};
  ZxValue* own = c.objectvalue();
  // Assignment leaves the target's value object alone: the pointer stays the same although the
  // name now comes from b, which has no such object.
  c = b;
  EXPECT_EQ(c.objectvalue(), own);
  EXPECT_EQ(c.name(), ZxString("processors"));
}

TEST(ZxResource, WorksAndCheck) {
  // 2/8 leaves 6 free, so 6 passes both, 7 passes works() only and 9 passes neither. The class
  // must agree as well as the name. A "*" reservation passes check() only on an unused resource,
  // and its count is still held against the total, so "9*" fails on 8. Unlimited passes even with
  // a total of 0.
  const struct {
    const char* resource;
    const char* reservation;
    bool works, check;
  } cases[] = {
      {"host.processors=2/8", "host.processors=6", true, true},
      {"host.processors=2/8", "host.processors=7", true, false},
      {"host.processors=2/8", "host.processors=9", false, false},
      {"host.processors=2/8", "global.processors=1", false, false},
      {"host.processors=1/8", "host.processors=all", true, false},  // wants the whole resource
      {"host.processors=0/8", "host.processors=all", true, true},
      {"host.processors=0/8", "host.processors=9*", false, false},
      {"host.processors=0/8", "host.processors=8+", true, true},
      {"unlimited.tokens=0", "unlimited.tokens=99", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " / " + c.reservation);
    ZxResource r{ZxString(c.resource)};
    ZxReservation v{ZxString(c.reservation)};
    EXPECT_EQ(r.works(v), c.works);
    EXPECT_EQ(r.check(v), c.check);
  }
}

TEST(ZxResource, AcceptAndRelease) {
  // Without greed the count is simply added, so 7 and 3 give 10. With "+" the maximum is booked,
  // or whatever is free if that is less: at 5 of 8 only 3 remain, and the use ends at 8.
  const struct {
    int total, used;
    const char* reservation;
    int after;
  } cases[] = {
      {8, 2, "host.processors=1+4", 6},  // books the maximum
      {8, 5, "host.processors=1+4", 8},  // books the rest
      {8, 4, "host.processors=1+4", 8},  // maximum equals what is free
      {8, 2, "host.processors=1+", 8},   // greedy without maximum takes all
      {8, 2, "host.processors=all", 8}, {8, 2, "host.processors=3", 5},
      {8, 7, "host.processors=3", 10},   // no bound test
      {8, 0, "global.processors=3", 3},  // no class test
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reservation);
    ZxResource r(2, "processors", c.total, c.used);
    EXPECT_TRUE(r.accept(ZxReservation(ZxString(c.reservation))));
    EXPECT_EQ(r.used(), c.after);
  }
  ZxResource r(2, "processors", 8, 1);
  EXPECT_TRUE(r.release(ZxReservation(2, "processors", 3)));
  EXPECT_EQ(r.used(), -2);  // nothing keeps it at 0
  // The free amount is the total minus the use, 8 - (-2) = 10, and may therefore exceed the total.
  EXPECT_EQ(r.avail(), 10);
  r.clear();
  EXPECT_EQ(r.used(), 0);
}

TEST(ZxResource, HostileCountsStayInRange) {
  // Plain int arithmetic would overflow in each step here, which is undefined in C++. The sum
  // INT_MAX - 1 + INT_MAX must stop at INT_MAX, the difference INT_MIN + 1 - INT_MAX at INT_MIN,
  // and the free amount at INT_MAX. A wrapped, negative free amount would make the last check()
  // fail.
  ZxResource r(2, "processors", INT_MAX, INT_MAX - 1);
  r.accept(ZxReservation(2, "processors", INT_MAX));
  EXPECT_EQ(r.used(), INT_MAX);
  r.used(INT_MIN + 1);
  r.release(ZxReservation(2, "processors", INT_MAX));
  EXPECT_EQ(r.used(), INT_MIN);
  EXPECT_EQ(r.avail(), INT_MAX);
  EXPECT_TRUE(r.check(ZxReservation(2, "processors", 5)));
}

// Tags 1 name, 2 total, 3 used, 4 cls.
TEST(ZxResource, GoldenBytes) {
  ZxResource r{ZxString("host.cpu=2/8")};
  ASSERT_TRUE(r.pack());
  // Total comes before used, the other way round than in "2/8". The length is 4 for the version,
  // 11 for the name and 3 * 8 for the numbers, 39 in all.
  const std::string expect(
      "\x00\x00\x00\x01"
      "\x00\x01\x00\x03\x00\x00\x00\x03"
      "cpu"
      "\x00\x02\x00\x01\x00\x00\x00\x08"
      "\x00\x03\x00\x01\x00\x00\x00\x02"
      "\x00\x04\x00\x01\x00\x00\x00\x02",
      39);
  EXPECT_EQ(std::string(r.packContents(), r.packSize()), expect);

  ZxResource back;
  ASSERT_EQ(back.unpack(expect.data(), static_cast<int>(expect.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.fullname(), ZxString("host.cpu=2/8"));
  EXPECT_EQ(back.type(), zxtype::ZxResource);
  EXPECT_EQ(back.typeXML(), ZxString("resource"));
}

TEST(ZxResourceList, FindConvertRevert) {
  ZxResourceList l;
  // "render" is no known class, but its item stays in the list; it prints as empty text and leaves
  // two commas in a row.
  l.revert("host.processors=2/8, host.memory=16000,render.x=1,unlimited.t=1");
  ASSERT_EQ(l.length(), 4);
  EXPECT_EQ(l.convert(), ZxString("host.processors=2/8,host.memory=0/16000,,unlimited.t"));
  EXPECT_EQ(l.simpleconvert(), l.convert());
  // find() goes by the bare name, unlike the resource hash, whose keys include the class.
  ASSERT_NE(l.find("processors"), nullptr);
  EXPECT_EQ(l.find("processors")->total(), 8);
  EXPECT_EQ(l.find("host.processors"), nullptr);
  l.revert("");
  EXPECT_EQ(l.length(), 0);
  EXPECT_EQ(l.convert(), ZxString(""));
}

TEST(ZxResourceList, TravelsAsContent) {
  ZxResourceList l;
  l.revert("host.processors=2/8,global.paint=1/3");
  ASSERT_TRUE(l.pack());
  ZxPack* made = ZxContent::make(zxtype::ZxResourceList);
  ASSERT_NE(made, nullptr);
  auto* back = dynamic_cast<ZxResourceList*>(made);
  ASSERT_NE(back, nullptr);
  // The packed bytes still belong to l, so l must stay alive and must not be packed again until
  // they are decoded.
  ASSERT_EQ(back->unpack(l.packContents(), l.packSize()), ZxPack::kDecoded);
  EXPECT_EQ(back->convert(), l.convert());
  delete made;
}

TEST(ZxResource, XmlTextInFieldOrder) {
  // The elements keep the order of the byte tags, so the total of 4 is written before the 1 in
  // use, and the class travels as the number 5.
  ZxResource r{ZxString("license.paint=1/4")};
  ASSERT_TRUE(r.packXML());
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'resource'>\n"
      "\t<name>paint</name>\n"
      "\t<total>4</total>\n"
      "\t<used>1</used>\n"
      "\t<cls>5</cls>\n"
      "</object>";
  EXPECT_EQ(std::string(r.packContents(), r.packSize()), expect);
  const std::string wrapped = "<zx>" + expect + "</zx>";  // a file's one top element
  ZxResource back;
  ASSERT_EQ(back.unpackXML(wrapped.data(), static_cast<int>(wrapped.size())), ZxPack::kXmlRead);
  EXPECT_EQ(back.fullname(), ZxString("license.paint=1/4"));
}
