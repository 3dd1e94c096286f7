/*
 * Checks the time value and the offset that corrects it. Plain tests cover epochs, counters,
 * packing and tokenizing; one fixture pins the time zone for the text conversions, and another
 * gives each test its own folder, a fixed clock and a forgotten offset. The offset is process-wide
 * state that is read once from a file, so tests that want a second read must call _forget first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ZxClient.h"
#include "ZxContent.h"
#include "ZxRecordBytes.h"
#include "ZxSeams.h"
#include "ZxTime.h"

using namespace zxtest;

namespace {
// US Eastern rules written out, so no time-zone database is needed.
constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";

time_t g_now = 0;
time_t fixedClock() {
  return g_now;
}

// Sums the requested milliseconds, so the test can check sleeps without waiting.
long long g_slept = 0;
void recordSleep(long long ms) {
  g_slept += ms;
}

// Pins the time zone for the test and puts it back afterwards.
class ZxTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // Kept apart from the text because an unset TZ and an empty one are different states to
    // restore.
    _had = tz != nullptr;
    if (_had) _old = tz;
    setenv("TZ", kEastern, 1);
    // Makes the C library read TZ again; without it the conversions could keep using the old zone.
    tzset();
  }
  void TearDown() override {
    if (_had)
      setenv("TZ", _old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool _had = false;
  std::string _old;
};

// A private folder for the offset file, a fixed clock, and a fresh process-wide offset.
class ZxTimeOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zxtime_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    _dir = tmpl;
    // The offset file lives in a tmp folder under the defaults root, and saving does not create
    // that folder.
    ASSERT_EQ(mkdir((_dir + "/tmp").c_str(), 0700), 0);
    zxseam::setDefaultsRoot(ZxString(_dir.c_str()));
    // The setter returns the previous clock, which TearDown puts back.
    _oldClock = ZxTime::_clock(fixedClock);
    // Drops an offset left by an earlier test, which would otherwise be used in place of this
    // test's file.
    ZxTime::_forget();
    // The clock now reads farm time 1000000, the base of the sums in the tests below.
    g_now = ZxTime::kEpoch + 1000000;
  }
  void TearDown() override {
    ZxTime::_forget();
    ZxTime::_clock(_oldClock);
    zxseam::setDefaultsRoot(ZxString());
    std::filesystem::remove_all(_dir);
  }

  std::string path() const { return ZxTime::offsetPath().value(); }
  // The mode is set by chmod because the mode of a newly created file depends on the umask, and
  // rewriting an existing file keeps its old mode. The temporary stream closes at the end of its
  // statement, so the text is on disk before that.
  void write(const std::string& text, mode_t mode = 0600) {
    std::ofstream(path()) << text;
    ASSERT_EQ(chmod(path().c_str(), mode), 0);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string _dir;
  ZxTime::Clock _oldClock = nullptr;
};
}  // namespace

TEST(ZxTimeValue, EpochAndConversions) {
  // Farm time starts at 2000-01-01 05:00 UTC, which is midnight Eastern standard time and
  // 946702800 in Unix seconds.
  EXPECT_EQ(ZxTime(946702800, ZxTime::kUnixEpoch).value(), 0);
  EXPECT_EQ(ZxTime(0).unixvalue(), 946702800);
  EXPECT_EQ(ZxTime(5, ZxTime::kFarmEpoch).value(), 5);
  ZxTime t;
  EXPECT_EQ(t.value(), 0);
  t.unixvalue(946702800 + 3600);
  EXPECT_EQ(t.value(), 3600);
  // Past 2068 the farm value still fits while Unix seconds need more than 31 bits.
  ZxTime late(0x7fffff00);
  // The LL suffix makes the sum 64 bits wide; it would overflow an int.
  EXPECT_EQ(late.unixvalue(), 0x7fffff00LL + 946702800);
}

TEST(ZxTimeValue, CounterTable) {
  // Seconds are shown below 120, minutes below 7200, and hours from there on, even beyond a day.
  // The decimal is cut and not rounded: 125 s is 2.08 minutes and shows 2.0, and 7199 s is 119.98
  // and shows 119.9.
  struct Row {
    int n;
    const char* text;
  } rows[] = {{0, "0 s"},      {119, "119 s"},    {-5, "-5 s"},      {120, "2.0 m"},
              {125, "2.0 m"},  {126, "2.1 m"},    {7199, "119.9 m"}, {7200, "2.0 h"},
              {9000, "2.5 h"}, {86400, "24.0 h"}, {3959, "65.9 m"}};
  for (const Row& r : rows) EXPECT_EQ(ZxTime(r.n).counter(), ZxString(r.text)) << r.n;
}

TEST(ZxTimeValue, EncodesOneIntegerAtTagOne) {
  ZxTime t(0x01020304);
  // Two bytes of tag, two of type code, then the value with its high byte first. The length of 8
  // is passed because the text holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(packed(t), kVersion + std::string("\x00\x01\x00\x01\x01\x02\x03\x04", 8));
  EXPECT_EQ(unpacked<ZxTime>(packed(t)).value(), 0x01020304);
  // The object is built from its type id alone, and the caller deletes it.
  ZxPack* p = ZxContent::make(zxtype::ZxTime);
  ASSERT_NE(dynamic_cast<ZxTime*>(p), nullptr);
  delete p;
}

TEST(ZxTimeTokenize, BlanksSeparateCommaAndColonStandAlone) {
  struct Row {
    const char* text;
    const char* joined;  // tokens joined by "|"
  } rows[] = {
      {"Mar 7, 2024 9:05:03", "Mar|7|,|2024|9|:|05|:|03"},
      {"  a\tb\r\nc  ", "a|b|c"},
      {",:", ",|:"},
      {"", ""},
      {"x,,y", "x|,|,|y"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  // Commas and colons are tokens themselves, so two commas in a row give two tokens and no empty
  // one between them. Blanks, tabs and line ends only separate, and bytes above 127 stay inside
  // their word.
  for (const Row& r : rows) {
    ZxStringList l;
    zx_time_tokenize(ZxString(r.text), l);
    EXPECT_EQ(l.join("|"), ZxString(r.joined)) << r.text;
  }
}

TEST_F(ZxTimeZone, AsciiWritesTheLocalShape) {
  // Zero means no time and is written as a word, so midnight at the epoch can't be shown; the next
  // check uses 1 instead.
  EXPECT_EQ(ZxTime(0).ascii(), ZxString("None"));
  // Farm value 1 is one second after midnight, 2000-01-01, Eastern standard time.
  EXPECT_EQ(ZxTime(1).ascii(), ZxString("Jan 1, 2000 0:00:01"));
  ZxTime t;
  // Daylight saving starts on March 10 in 2024, so this date is still five hours behind UTC and
  // 14:05 becomes 9:05.
  t.ascii_utc("Mar 7, 2024 14:05:03");
  EXPECT_EQ(t.ascii(), ZxString("Mar 7, 2024 9:05:03"));
  EXPECT_EQ(t.hour(), 9);
  EXPECT_EQ(t.day(), ZxString("Thurs"));
  std::ostringstream os;
  os << t;
  EXPECT_EQ(os.str(), "Mar 7, 2024 9:05:03");
}

TEST_F(ZxTimeZone, WeekdayNames) {
  const char* names[] = {"Sat", "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri"};  // from 2000-01-01
  // The extra hour keeps day 0 away from the value 0 and puts each sample at one in the morning
  // local time.
  for (int d = 0; d < 7; ++d) EXPECT_EQ(ZxTime(d * 86400 + 3600).day(), ZxString(names[d]));
}

TEST_F(ZxTimeZone, AsciiReadsBackWhatItWroteInWinterAndSummer) {
  ZxTime winter, summer;
  winter.ascii_utc("Jan 15, 2024 17:30:00");  // 12:30 EST
  summer.ascii_utc("Jul 15, 2024 16:30:00");  // 12:30 EDT
  EXPECT_EQ(winter.ascii(), ZxString("Jan 15, 2024 12:30:00"));
  EXPECT_EQ(summer.ascii(), ZxString("Jul 15, 2024 12:30:00"));
  // The text names no zone, so reading it back must work out from the date whether standard or
  // daylight time applied. A wrong choice would be off by 3600 seconds.
  for (ZxTime* t : {&winter, &summer}) {
    ZxTime back;
    back.ascii(t->ascii());
    EXPECT_EQ(back.value(), t->value()) << t->ascii();
  }
}

TEST_F(ZxTimeZone, AsciiReadsPartialAndRejectsMisshapenTexts) {
  ZxTime midnight;
  midnight.ascii("Jan 5, 2024");
  EXPECT_EQ(midnight.ascii(), ZxString("Jan 5, 2024 0:00:00"));
  ZxTime hourOnly;
  // Missing minutes and seconds count as zero.
  hourOnly.ascii("Jan 5, 2024 7");
  EXPECT_EQ(hourOnly.ascii(), ZxString("Jan 5, 2024 7:00:00"));
  ZxTime badMonth;
  // An unknown month name reads as January, while the day, year and time are kept.
  badMonth.ascii("Foo 5, 2024 7:08:09");
  EXPECT_EQ(badMonth.ascii(), ZxString("Jan 5, 2024 7:08:09"));
  for (const char* text : {"Jan 5 2024 7:08:09", "Jan 5,", "", "Jan, 5 2024", "jan 5 , 2024"}) {
    // Starts from a recognizable value, since a rejected text must leave the old time in place and
    // not reset it to zero.
    ZxTime t(12345);
    t.ascii(ZxString(text));
    if (ZxString(text) == ZxString("jan 5 , 2024")) {
      // Four tokens with the comma third: a lower-case month reads as January.
      EXPECT_EQ(t.ascii(), ZxString("Jan 5, 2024 0:00:00"));
    } else {
      EXPECT_EQ(t.value(), 12345) << text;
    }
  }
}

TEST(ZxTimeUtc, AsciiUtcIgnoresTheLocalZone) {
  ZxTime t;
  t.ascii_utc("Jan 1, 2000 5:00:00");
  EXPECT_EQ(t.value(), 0);
  t.ascii_utc("Jan 1, 2000 5:00:10");
  EXPECT_EQ(t.value(), 10);
}

TEST(ZxTimeSleep, SleepsGoThroughTheSeam) {
  ZxTime::Sleeper old = ZxTime::_sleeper(recordSleep);
  g_slept = 0;
  ZxTime::sleep_seconds(3);
  ZxTime::sleep_milliseconds(250);
  ZxTime::_sleeper(old);
  // 3 seconds are passed on as 3000 milliseconds, plus 250.
  EXPECT_EQ(g_slept, 3250);
}

TEST_F(ZxTimeOffset, PathIsTheUsersFileInTheFolder) {
  EXPECT_EQ(path(), _dir + "/tmp/time_" + ZxClient::currentuser().value() + ".tmp");
  zxseam::setDefaultsRoot(ZxString());
  EXPECT_EQ(ZxTime::offsetPath(),
            ZxString("/tmp/time_") + ZxClient::currentuser() + ZxString(".tmp"));
}

TEST_F(ZxTimeOffset, FirstSetToNowReadsTheCachedOffsetOnce) {
  write("-7");
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000 - 7);
  EXPECT_EQ(ZxTime::diff(), -7);
  write("50");
  g_now += 10;
  // The file now says 50, but the offset of -7 from the first call still applies.
  EXPECT_EQ(t.setToNow(), 1000010 - 7);  // read once per process
  ZxTime local;
  // Reads the clock without the offset, hence 1000010 and not 1000003.
  local.setToLocalClock();
  EXPECT_EQ(local.value(), 1000010);
}

TEST_F(ZxTimeOffset, MissingFileGivesNoOffset) {
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000);
  EXPECT_EQ(ZxTime::diff(), 0);
}

TEST_F(ZxTimeOffset, ReferenceProcessNeverReadsTheFile) {
  write("-7");
  // Must come before the first setToNow, which would otherwise load -7 from the file. The later
  // syncToDatabase leaves the offset at 0 as well.
  ZxTime::setAsReference();
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000);
  ZxTime::syncToDatabase(5);
  EXPECT_EQ(ZxTime::diff(), 0);
}

TEST_F(ZxTimeOffset, SyncToDatabaseMakesNowThatTimeEvenWithACachedOffset) {
  write("-7");
  ZxTime::syncToDatabase(1000123);
  // Measured against the raw clock: 1000123 - 1000000 = 123. Had the cached -7 been applied first,
  // the result would be 130.
  EXPECT_EQ(ZxTime::diff(), 123);
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000123);
}

TEST_F(ZxTimeOffset, UntrustedFilesAreIgnored) {
  // Writable by others: anyone could have set the clock of every later process.
  write("-7", 0666);
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000);
  ZxTime::_forget();
  // Write permission for the group alone is enough to have the file ignored.
  write("-7", 0620);
  EXPECT_EQ(t.setToNow(), 1000000);

  // A link to a file that says otherwise is not followed.
  ZxTime::_forget();
  ASSERT_EQ(unlink(path().c_str()), 0);
  std::string target = _dir + "/tmp/elsewhere";
  std::ofstream(target) << "-9";
  // The target has an acceptable mode, so only the link itself can be the reason it is ignored.
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  ASSERT_EQ(symlink(target.c_str(), path().c_str()), 0);
  EXPECT_EQ(t.setToNow(), 1000000);

  // A folder under the name is no file.
  ZxTime::_forget();
  ASSERT_EQ(unlink(path().c_str()), 0);
  ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
  EXPECT_EQ(t.setToNow(), 1000000);
  ASSERT_EQ(rmdir(path().c_str()), 0);
}

TEST_F(ZxTimeOffset, FileOfAnotherOwnerIsIgnored) {
  // Changing a file's owner normally needs root, so other users skip this test instead of failing
  // it.
  if (geteuid() != 0) GTEST_SKIP() << "needs to hand a file to another user";
  write("-7");
  ASSERT_EQ(chown(path().c_str(), 65534, 65534), 0);
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000);
}

TEST_F(ZxTimeOffset, SaveWritesTheNumberAloneAndReplacesALinkWithoutFollowingIt) {
  ASSERT_TRUE(ZxTime::saveOffset(-42));
  EXPECT_EQ(read(path()), "-42");
  struct stat st;
  // lstat describes the path itself; stat would follow a link and hide that one was still there.
  ASSERT_EQ(lstat(path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ZxTime t;
  EXPECT_EQ(t.setToNow(), 1000000 - 42);

  std::string victim = _dir + "/tmp/victim";
  std::ofstream(victim) << "precious";
  ASSERT_EQ(unlink(path().c_str()), 0);
  // Saving must put a regular file in place of this link. Writing through it would destroy the
  // text in the target.
  ASSERT_EQ(symlink(victim.c_str(), path().c_str()), 0);
  ASSERT_TRUE(ZxTime::saveOffset(15));
  EXPECT_EQ(read(victim), "precious");
  ASSERT_EQ(lstat(path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read(path()), "15");

  // Only the file itself is left behind, no temporary.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(_dir + "/tmp"))
    entries += !e.is_directory();
  // The two entries are the offset file and the link's former target.
  EXPECT_EQ(entries, 2);
}

TEST_F(ZxTimeOffset, SaveFailsWhenTheFolderIsMissing) {
  // The root has no such folder, so saving must report failure to the caller.
  zxseam::setDefaultsRoot(ZxString((_dir + "/missing").c_str()));
  EXPECT_FALSE(ZxTime::saveOffset(3));
}
