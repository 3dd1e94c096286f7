/*
 * Builds values from typed lines such as "watchdog 30", where parsevalue picks a kind by the first
 * word and the rest of the line configures it. The watchdog, load monitor and screen saver then
 * work out their current text in refresh, from readings in a ZxStringHash and, for the last two,
 * from farm time. Order matters in the timed tests: a report goes into the hash, refresh uses it
 * up and stamps the time, the clock moves, and refresh runs again. The encoding tests show that
 * the current text travels and the settings behind it do not.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>

#include "ZxContent.h"
#include "ZxFakeFarmClock.h"
#include "ZxLoadMonitor.h"
#include "ZxScreenSaver.h"
#include "ZxStringHash.h"
#include "ZxValue.h"
#include "ZxWatchDog.h"
#include "ZxWeekCalendar.h"

namespace {

// Puts the worker-computed values on a farm clock the test moves by hand.
class ZxValueClock : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts at this second, whatever an
  // earlier test added to now.
  ZxFakeFarmClock clock{1700000000};
  // Bound to the clock's static, so now += 30 changes the time that the next refresh reads.
  time_t& now = ZxFakeFarmClock::unixNow;
};

// The returned pointer owns the value. Text that names no kind gives an empty pointer, which the
// tests compare with nullptr.
std::unique_ptr<ZxValue> make(const char* text) {
  return std::unique_ptr<ZxValue>(parsevalue(ZxString(text)));
}

// The result is borrowed from v and is null when v holds another kind. In
// as<T>(make(...))->timeout() the temporary owner lives until the end of the full expression, so
// the call is valid, but a pointer stored from such a line would dangle.
template <class T>
T* as(const std::unique_ptr<ZxValue>& v) {
  return dynamic_cast<T*>(v.get());
}

ZxString reading(ZxStringHash& h, const char* name) {
  const ZxString* s = h.get(name);
  return s ? *s : ZxString("(none)");
}

}  // namespace

// The word must match in case and in full: "watchdog5" has no separator and so names no kind,
// while leading blanks are skipped.
TEST(ZxValue, ParsevalueChoosesTheKindByItsExactWord) {
  const struct {
    const char* text;
    const char* kind;  // null: no value
  } cases[] = {
      {"", nullptr},
      {"   ", nullptr},
      {"Watchdog 5", nullptr},
      {"unknown 5", nullptr},
      {"watchdog5", nullptr},
      {"value", "value"},
      {"  \t\nvalue on", "value"},
      {"weekcalendar", "weekcalendar"},
      {"loadmonitor a|b", "loadmonitor"},
      {"watchdog", "watchdog"},
      {"screensaver 3", "screensaver"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = make(c.text);
    if (!c.kind) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->cls(), ZxString(c.kind));
    // Each kind reports the same type number and XML name as a plain value; only cls tells them
    // apart.
    EXPECT_EQ(v->type(), zxtype::ZxValue);
    EXPECT_EQ(v->typeXML(), ZxString("value"));
  }
}

// Quotes or braces make several words one token, and inner braces stay in the text. A second token
// is dropped, so "watchdog 2 30" is 2 minutes, 120 seconds, and not 30 minutes.
TEST(ZxValue, OnlyTheFirstTokenOfTheArgumentCounts) {
  EXPECT_EQ(make("value on call")->value(), ZxString("on"));
  EXPECT_EQ(make("value 'on call' x")->value(), ZxString("on call"));
  EXPECT_EQ(make("value {a {b} c} d")->value(), ZxString("a {b} c"));
  EXPECT_EQ(make("value")->value(), ZxString(""));
  EXPECT_EQ(as<ZxWatchDog>(make("watchdog 30"))->timeout(), 1800);
  EXPECT_EQ(as<ZxWatchDog>(make("watchdog 2 30"))->timeout(), 120);
}

TEST(ZxValue, PlainValueCopiesPrintsAndEncodes) {
  ZxValue v(ZxString("linux"));
  EXPECT_EQ(v.compose(), ZxString("linux"));
  ZxValue c(v);
  EXPECT_EQ(c.value(), ZxString("linux"));
  c = ZxString("mac");
  EXPECT_EQ(c.value(), ZxString("mac"));
  std::ostringstream os;
  os << v;
  EXPECT_EQ(os.str(), "linux");
  ZxStringHash none;
  v.refresh(none);
  EXPECT_EQ(v.value(), ZxString("linux"));

  // Tag 1: the text.
  ASSERT_TRUE(v.pack());
  // The length is given because the literal holds zero bytes, at which a plain C string would end:
  // 12 bytes come before the text and "linux" adds 5, which makes 17.
  const std::string expect("\x00\x00\x00\x01\x00\x01\x00\x03\x00\x00\x00\x05linux", 17);
  EXPECT_EQ(std::string(v.packContents(), v.packSize()), expect);
  ZxPack* made = ZxContent::make(zxtype::ZxValue);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->unpack(expect.data(), static_cast<int>(expect.size())), ZxPack::kDecoded);
  EXPECT_EQ(dynamic_cast<ZxValue*>(made)->value(), ZxString("linux"));
  delete made;
}

// With no idle reading the refreshed text is "1", and that is what gets encoded; the 15 minutes
// from parse do not appear in the bytes.
TEST(ZxValue, RuleKindsEncodeOnlyTheCurrentText) {
  ZxWatchDog w;
  w.parse("15");
  ZxStringHash none;
  w.refresh(none);
  ASSERT_TRUE(w.pack());
  // The literal is split because a hex escape takes in all hex digits that follow: "\x011" would
  // be one escape and not the byte 1 followed by the character '1'.
  const std::string expect(
      "\x00\x00\x00\x01\x00\x01\x00\x03\x00\x00\x00\x01"
      "1",
      13);
  EXPECT_EQ(std::string(w.packContents(), w.packSize()), expect);
}

// Minutes below 1 are raised to 1, and text that is no integer keeps the default of 30. The
// largest count that fits an int is 35791394, as 35791394 * 60 = 2147483640. Beyond it the timeout
// stops at INT_MAX, and compose divides that back to 35791394.
TEST(ZxWatchDog, ParseMinutes) {
  const struct {
    const char* arg;
    int timeout;
    const char* composed;
  } cases[] = {{"0", 60, "1"},
               {"-5", 60, "1"},
               {"15", 900, "15"},
               {"abc", 1800, "30"},
               {"1", 60, "1"},
               {"-", 60, "1"},
               {"1.5", 1800, "30"},
               {"", 1800, "30"},
               {"35791394", 2147483640, "35791394"},
               {"99999999", INT_MAX, "35791394"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    ZxWatchDog w;
    w.parse(c.arg);
    EXPECT_EQ(w.timeout(), c.timeout);
    EXPECT_EQ(w.compose(), ZxString(c.composed));
    EXPECT_EQ(w.get(), w.compose());
  }
}

// An unparsed watchdog has the 30 minute timeout, 1800 seconds. The comparison is strict, so 1800
// still reads "1" and 1801 reads "0"; a missing, negative or unreadable reading counts as not
// idle.
TEST(ZxWatchDog, ReadsZeroOnceIdleLongerThanTheTimeout) {
  const struct {
    const char* idle;  // null: no reading
    const char* value;
  } cases[] = {{nullptr, "1"}, {"1800", "1"}, {"1801", "0"}, {"junk", "1"}, {"-4", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idle ? c.idle : "none");
    ZxWatchDog w;
    ZxStringHash h;
    if (c.idle) h.set(new ZxString(c.idle), "last_activity");
    w.refresh(h);
    EXPECT_EQ(w.value(), ZxString(c.value));
    if (c.idle) {
      EXPECT_EQ(reading(h, "last_activity"), ZxString(c.idle));  // not consumed
    }
  }
}

TEST_F(ZxValueClock, LoadMonitorHoldsTheActiveTextAfterLoad) {
  auto v = make("loadmonitor busy|idle|30");
  ZxLoadMonitor* m = as<ZxLoadMonitor>(v);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->activevalue(), ZxString("busy"));
  EXPECT_EQ(m->idlevalue(), ZxString("idle"));
  EXPECT_EQ(m->holdtime(), 30);

  ZxStringHash h;
  m->refresh(h);
  EXPECT_EQ(m->value(), ZxString("idle"));  // last active at farm time 0

  // A report of "1" is used up by refresh, which writes "0" back. Without that reset each later
  // refresh would count as new activity and the hold time could not run out.
  h.set(new ZxString("1"), "loadmonitor");
  m->refresh(h);
  EXPECT_EQ(m->value(), ZxString("busy"));
  EXPECT_EQ(reading(h, "loadmonitor"), ZxString("0"));
  EXPECT_EQ(m->lastactive(), ZxFakeFarmClock::farmNow());

  now += 30;
  m->refresh(h);
  EXPECT_EQ(m->value(), ZxString("busy"));  // at most the hold time
  now += 1;
  m->refresh(h);
  EXPECT_EQ(m->value(), ZxString("idle"));

  *h.get("loadmonitor") = "abc";  // not a load report
  m->refresh(h);
  EXPECT_EQ(m->value(), ZxString("idle"));
  EXPECT_EQ(reading(h, "loadmonitor"), ZxString("abc"));
}

// The values stamp supervisor time: the local clock plus the settled offset.
TEST_F(ZxValueClock, MonitorsStampFarmTimeWithTheSupervisorOffset) {
  // Settles the offset at 500 seconds before the first refresh, so that both stamps below include
  // it.
  ZxTime::syncToDatabase(ZxFakeFarmClock::farmNow() + 500);
  auto load = make("loadmonitor busy|idle|30");
  auto saver = make("screensaver 2");
  ZxStringHash h;
  h.set(new ZxString("1"), "loadmonitor");
  h.set(new ZxString("0"), "ScreenSaver");
  load->refresh(h);
  saver->refresh(h);
  EXPECT_EQ(as<ZxLoadMonitor>(load)->lastactive(), ZxFakeFarmClock::farmNow() + 500);
  EXPECT_EQ(as<ZxScreenSaver>(saver)->lastchange(), ZxFakeFarmClock::farmNow() + 500);

  // Hold times count in the same farm seconds: the offset does not make them pass.
  now += 30;
  load->refresh(h);
  EXPECT_EQ(load->value(), ZxString("busy"));
  now += 1;
  load->refresh(h);
  EXPECT_EQ(load->value(), ZxString("idle"));
}

// A hold time that is missing or no integer leaves the default of 120 seconds, while a negative
// one is taken as it stands.
TEST(ZxLoadMonitor, ParseParts) {
  const struct {
    const char* arg;
    const char* active;
    const char* idle;
    int hold;
  } cases[] = {{"a|b|x", "a", "b", 120},
               {"a|b", "a", "b", 120},
               {"a", "a", "", 120},
               {"|b|5", "", "b", 5},
               {"a|b|-7", "a", "b", -7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    ZxLoadMonitor m;
    m.parse(c.arg);
    EXPECT_EQ(m.activevalue(), ZxString(c.active));
    EXPECT_EQ(m.idlevalue(), ZxString(c.idle));
    EXPECT_EQ(m.holdtime(), c.hold);
  }
  // The texts are appended to, and a copy keeps only the current text.
  ZxLoadMonitor m;
  m.parse("a|b");
  m.parse("c|d|9");
  EXPECT_EQ(m.activevalue(), ZxString("ac"));
  EXPECT_EQ(m.idlevalue(), ZxString("bd"));
  m.value("busy");
  ZxLoadMonitor copy(m);
  EXPECT_EQ(copy.value(), ZxString("busy"));
  EXPECT_EQ(copy.activevalue(), ZxString(""));
  EXPECT_EQ(copy.holdtime(), 120);
  EXPECT_EQ(m.compose(), ZxString("busy"));
}

// The signal runs the other way from the load monitor's: a report of "0" starts the hold and
// refresh sets the entry back to "1". With 2 minutes held, the value is still "0" after 120
// seconds and returns to "1" at 121.
TEST_F(ZxValueClock, ScreenSaverReadsZeroUntilTheHoldTimeHasPassed) {
  auto v = make("screensaver 2");
  ZxScreenSaver* s = as<ZxScreenSaver>(v);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->holdtime(), 120);

  ZxStringHash h;
  s->refresh(h);
  EXPECT_EQ(s->value(), ZxString("1"));

  h.set(new ZxString("0"), "ScreenSaver");
  s->refresh(h);
  EXPECT_EQ(s->value(), ZxString("0"));
  EXPECT_EQ(reading(h, "ScreenSaver"), ZxString("1"));
  EXPECT_EQ(s->lastchange(), ZxFakeFarmClock::farmNow());

  now += 120;
  s->refresh(h);
  EXPECT_EQ(s->value(), ZxString("0"));
  now += 1;
  s->refresh(h);
  EXPECT_EQ(s->value(), ZxString("1"));
}

// get is limited to the range 1 to 5, while compose gives the minutes really held, so "6" yields
// "5" and "6". The hold is a long long since 2147483647 * 60 does not fit an int.
TEST(ZxScreenSaver, GetAndCompose) {
  const struct {
    const char* arg;
    long long hold;
    const char* get;
    const char* composed;
  } cases[] = {{"6", 360, "5", "6"},
               {"5", 300, "5", "5"},
               {"0", 60, "1", "1"},
               {"x", 120, "2", "2"},
               {"2147483647", 2147483647LL * 60, "5", "2147483647"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    ZxScreenSaver s;
    s.parse(c.arg);
    EXPECT_EQ(s.holdtime(), c.hold);
    EXPECT_EQ(s.get(), ZxString(c.get));
    EXPECT_EQ(s.compose(), ZxString(c.composed));
  }
}

TEST(ZxValue, ComposedTextsParseBackIntoTheSameSettings) {
  ZxWatchDog w;
  w.parse("45");
  auto w2 = make(("watchdog " + w.compose()).value());
  EXPECT_EQ(as<ZxWatchDog>(w2)->timeout(), 2700);

  // Seven minutes is above the limit of get, so this round trip holds only because compose prints
  // the full count.
  ZxScreenSaver s;
  s.parse("7");
  auto s2 = make(("screensaver " + s.compose()).value());
  EXPECT_EQ(as<ZxScreenSaver>(s2)->holdtime(), 420);
}

TEST(ZxValue, XmlTextHoldsOnlyTheCurrentText) {
  ZxWatchDog w;
  w.value("1");
  ASSERT_TRUE(w.packXML());
  const std::string expect =
      "<version>1</version>\n"
      "<object type = 'value'>\n"
      "\t<value>1</value>\n"
      "</object>";
  EXPECT_EQ(std::string(w.packContents(), w.packSize()), expect);
  const std::string wrapped = "<zx>" + expect + "</zx>";  // a file's one top element
  ZxValue back;
  ASSERT_EQ(back.unpackXML(wrapped.data(), static_cast<int>(wrapped.size())), ZxPack::kXmlRead);
  EXPECT_EQ(back.value(), ZxString("1"));
}
