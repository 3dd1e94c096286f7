/*
 * Covers a property, written as class.name=value, and the list that joins properties with commas.
 * A property is parsed from text, printed again, packed to bytes or XML, and may hold a value
 * object that computes its text. fullname() prints such an object with its kind and arguments, so
 * it can be parsed again, whereas simplename() prints its current value. The list tests depend on
 * the same quoting, since a value may itself contain commas and blanks.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ZxContent.h"
#include "ZxProperty.h"
#include "ZxPropertyList.h"
#include "ZxStringHash.h"
#include "ZxValue.h"
#include "ZxWatchDog.h"
#include "ZxWeekCalendar.h"

// host gives class 2 and global 3; another class gives 0, prints as unknown and loses the value
// but keeps the name. Without an equals sign the name is lost too. A bare value ends at the first
// blank, so "linux x86" reads as linux, while quotes or braces keep blanks. Printing puts quotes
// around a value with a blank, whichever form it was read from.
TEST(ZxProperty, ParsesAndPrintsOneProperty) {
  const struct {
    const char* text;
    int cls;
    const char* name;
    const char* value;
    const char* printed;
  } cases[] = {
      {"host.os=linux", 2, "os", "linux", "host.os=linux"},
      {"host.owner='render team'", 2, "owner", "render team", "host.owner='render team'"},
      {"host.os=linux x86", 2, "os", "linux", "host.os=linux"},
      {"host.os = {a b} c", 2, "os", "a b", "host.os='a b'"},
      {"global.site=north", 3, "site", "north", "global.site=north"},
      {"render.site=north", 0, "site", "", "unknown.site="},
      {"host.empty=", 2, "empty", "", "host.empty="},
      {"host.os", 0, "", "", "unknown.="},
      {"host.kiln_version=7.5-1", 2, "kiln_version", "7.5-1", "host.kiln_version=7.5-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZxProperty p{ZxString(c.text)};
    EXPECT_EQ(p.cls(), c.cls);
    EXPECT_EQ(p.name(), ZxString(c.name));
    EXPECT_EQ(p.value(), ZxString(c.value));
    EXPECT_EQ(p.fullname(), ZxString(c.printed));
    EXPECT_EQ(p.simplename(), ZxString(c.printed));
    std::ostringstream os;
    os << p;
    EXPECT_EQ(os.str(), c.printed);
  }
}

// refresh() returns true when the value's text changes, and not merely because a reading exists.
// Without last_activity the text stays 1; 1801, one above 30 times 60, turns it to 0; the same
// reading again changes nothing.
TEST(ZxProperty, ValueObjectSetsTheTextAtOnce) {
  ZxProperty p{ZxString("host.processor_all=watchdog 30")};
  ASSERT_NE(p.objectvalue(), nullptr);
  EXPECT_EQ(p.value(), ZxString("1"));
  EXPECT_EQ(p.fullname(), ZxString("host.processor_all=watchdog 30"));
  EXPECT_EQ(p.simplename(), ZxString("host.processor_all=1"));

  ZxStringHash readings;
  EXPECT_FALSE(p.refresh(readings));
  readings.set(new ZxString("1801"), "last_activity");
  EXPECT_TRUE(p.refresh(readings));
  EXPECT_EQ(p.value(), ZxString("0"));
  EXPECT_FALSE(p.refresh(readings));

  ZxProperty plain(2, "os", "linux");
  // A property without a value object has nothing to recompute, so refresh() returns false.
  EXPECT_FALSE(plain.refresh(readings));

  // A value kind is taken whatever the class.
  ZxProperty odd{ZxString("render.x=value on")};
  EXPECT_EQ(odd.value(), ZxString("on"));
}

TEST(ZxProperty, ComposedValueTextIsQuotedOrBraced) {
  ZxProperty p(2, "x", "");
  p.value(new ZxValue(ZxString("a b")));
  EXPECT_EQ(p.value(), ZxString("a b"));
  EXPECT_EQ(p.fullname(), ZxString("host.x=value 'a b'"));
  EXPECT_EQ(p.simplename(), ZxString("host.x='a b'"));
  // Setting a second value object replaces the first. A line break in the text makes the printer
  // choose braces where a blank alone gets quotes.
  p.value(new ZxValue(ZxString("a\nb")));
  EXPECT_EQ(p.fullname(), ZxString("host.x=value {a\nb}"));
}

TEST(ZxProperty, WeekCalendarPropertySurvivesItsText) {
  ZxProperty p(2, "processor_all", "");
  ZxWeekCalendar* cal = new ZxWeekCalendar;
  cal->set(1, 9, "1");
  cal->set(3, 14, "two words");
  p.value(cal);

  ZxProperty back{p.fullname()};
  // The parser must choose the class of the value object from the text alone, as nothing else is
  // passed to the new property.
  auto* got = dynamic_cast<ZxWeekCalendar*>(back.objectvalue());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->get(1, 9), ZxString("1"));
  EXPECT_EQ(got->get(3, 14), ZxString("two words"));
  EXPECT_EQ(back.fullname(), p.fullname());

  // And inside a list text, where the braces keep its commas and blanks together.
  ZxPropertyList l;
  l.revert("host.os=linux," + p.fullname() + ",global.site=north");
  ASSERT_EQ(l.length(), 3);
  EXPECT_EQ(l.convert(), "host.os=linux," + p.fullname() + ",global.site=north");
}

// A copy takes the current text and leaves the value object behind, so the watchdog prints as
// plain 1 afterwards.
TEST(ZxProperty, CopiesAndTextAssignment) {
  ZxProperty a{ZxString("host.w=watchdog 5")};
  ZxProperty b(a);
  EXPECT_EQ(b.objectvalue(), nullptr);
  EXPECT_EQ(b.fullname(), ZxString("host.w=1"));
  ZxProperty c{ZxString("host.z=watchdog 2")};
  ZxValue* own = c.objectvalue();
  c = b;
  // Assignment brings over the name but leaves the target's own value object in place, at the same
  // address.
  EXPECT_EQ(c.objectvalue(), own);
  EXPECT_EQ(c.name(), ZxString("w"));
  // Assigning a text changes the value alone; class and name stay.
  c = ZxString("text");
  EXPECT_EQ(c.value(), ZxString("text"));
  EXPECT_EQ(c.name(), ZxString("w"));
  c.copy(ZxString("other"));
  EXPECT_EQ(c.value(), ZxString("other"));

  ZxProperty d;
  d.resname("global.site");
  EXPECT_EQ(d.cls(), 3);
  // Class names are matched with their case: "Host" is not host and falls back to 0.
  d.clsstring("Host");
  EXPECT_EQ(d.cls(), 0);
  EXPECT_EQ(d.clsstring(), ZxString("unknown"));
}

// Tags 2 value, 1 name, 3 cls: the value comes first.
TEST(ZxProperty, GoldenBytes) {
  // The 35 bytes are 4 for the version, 13 for the value, 10 for the name and 8 for the class.
  ZxProperty p{ZxString("host.os=linux")};
  ASSERT_TRUE(p.pack());
  const std::string expect(
      "\x00\x00\x00\x01"
      "\x00\x02\x00\x03\x00\x00\x00\x05"
      "linux"
      "\x00\x01\x00\x03\x00\x00\x00\x02"
      "os"
      "\x00\x03\x00\x01\x00\x00\x00\x02",
      35);
  EXPECT_EQ(std::string(p.packContents(), p.packSize()), expect);
  ZxProperty back;
  ASSERT_EQ(back.unpack(expect.data(), static_cast<int>(expect.size())), ZxPack::kDecoded);
  EXPECT_EQ(back.fullname(), ZxString("host.os=linux"));
  EXPECT_EQ(back.type(), zxtype::ZxProperty);
  EXPECT_EQ(back.typeXML(), ZxString("property"));
}

// An entry with an unknown class still counts in the list and is printed without its value. find()
// takes the bare name, so "host.os" matches nothing.
TEST(ZxPropertyList, FindConvertRevert) {
  ZxPropertyList l;
  l.revert("host.os=linux, host.owner='render team',render.x=1");
  ASSERT_EQ(l.length(), 3);
  EXPECT_EQ(l.convert(), ZxString("host.os=linux,host.owner='render team',unknown.x="));
  EXPECT_EQ(l.simpleconvert(), l.convert());
  ASSERT_NE(l.find("os"), nullptr);
  EXPECT_EQ(l.find("os")->value(), ZxString("linux"));
  EXPECT_EQ(l.find("host.os"), nullptr);
  // revert() replaces the former entries, so an empty text empties the list.
  l.revert("");
  EXPECT_EQ(l.convert(), ZxString(""));
}

TEST(ZxPropertyList, TravelsAsContent) {
  ZxPropertyList l;
  l.revert("host.os=linux,global.site=north");
  ASSERT_TRUE(l.pack());
  // make() returns a new object for the type number; the test owns it and deletes it at the end.
  ZxPack* made = ZxContent::make(zxtype::ZxPropertyList);
  ASSERT_NE(made, nullptr);
  auto* back = dynamic_cast<ZxPropertyList*>(made);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->unpack(l.packContents(), l.packSize()), ZxPack::kDecoded);
  EXPECT_EQ(back->convert(), l.convert());
  delete made;
}

// The ampersand is escaped in the text and restored on reading. The quotes belonged to the input's
// syntax and not to the value, so a&b prints without them.
TEST(ZxProperty, XmlTextInFieldOrder) {
  ZxProperty p{ZxString("host.owner='a&b'")};
  ASSERT_TRUE(p.packXML());
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'property'>\n"
      "\t<value>a&amp;b</value>\n"
      "\t<name>owner</name>\n"
      "\t<cls>2</cls>\n"
      "</object>";
  EXPECT_EQ(std::string(p.packContents(), p.packSize()), expect);
  const std::string wrapped = "<zx>" + expect + "</zx>";  // a file's one top element
  ZxProperty back;
  ASSERT_EQ(back.unpackXML(wrapped.data(), static_cast<int>(wrapped.size())), ZxPack::kXmlRead);
  EXPECT_EQ(back.fullname(), ZxString("host.owner=a&b"));
}
