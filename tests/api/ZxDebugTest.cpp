/*
 * Drives the process-wide log with a fake clock and a log file in a temporary folder, then
 * compares the file with the exact text expected. A message is written by taking the lock, calling
 * mark() for the prefix, streaming the pieces and unlocking; ZxDebugLine wraps this for one line
 * and drops it when its category is off. Target, mode, clock and verbosity belong to the whole
 * process, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "ZxDebug.h"
#include "ZxFile.h"
#include "ZxSeams.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"

namespace {

// The time the fake clock hands out. Tests change it through setDate() between messages, or in the
// middle of one.
struct tm fixed;

void fixedClock(struct tm* out) {
  *out = fixed;
}

// Local time of a given date, made consistent (day of the year) by the C library.
void setDate(int year, int mon, int mday, int hour, int min, int sec) {
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 is stored as 124 and 2.
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = mday;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // Going out and back in UTC keeps the given hour whatever the machine's time zone, and fills in
  // tm_yday, from which the weekly file number is worked out. 8 January gets day 7.
  time_t when = timegm(&t);
  gmtime_r(&when, &fixed);
}

std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string hostAndPid() {
  // gethostname() may leave a cut-off name without a terminator; the zeroed buffer and the byte
  // held back guarantee one.
  char host[1024] = {};
  gethostname(host, sizeof host - 1);
  return std::string(host) + "[" + std::to_string(getpid()) + "]: ";
}

// Points the process-wide log at a test folder and the clock at a fixed time; puts both back.
class ZxDebugLog : public ::testing::Test {
 protected:
  ZxTempDir tmp;
  void SetUp() override {
    setDate(2024, 3, 5, 9, 7, 3);
    zxseam::setLocalClock(fixedClock);
  }
  // Runs before tmp is destroyed, so the log has already let go of the test folder by then. An
  // empty name means standard output.
  void TearDown() override {
    zxseam::setLocalClock(nullptr);
    zx_debug_filename("", ZxDebug::kFile);
  }
  // Writes one whole message. The lock is held from the prefix to the newline, and the newline has
  // to be supplied here because mark() writes only the prefix.
  void message(const char* text) {
    ZxDebug& d = zx_debug_obj();
    d.lock();
    d.mark() << text << "\n";
    d.unlock();
  }
};

}  // namespace

TEST_F(ZxDebugLog, PrefixPadsMinutesAndSecondsOnly) {
  struct Case {
    int y, mo, d, h, mi, s;
    const char* prefix;
  } cases[] = {
      {2024, 3, 5, 9, 7, 3, "[Mar 5, 2024 9:07:03] "},
      {2025, 1, 1, 0, 5, 9, "[Jan 1, 2025 0:05:09] "},
      {1999, 12, 31, 23, 59, 59, "[Dec 31, 1999 23:59:59] "},
      {2024, 10, 15, 12, 0, 0, "[Oct 15, 2024 12:00:00] "},
  };
  std::string path = tmp / "log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  // Grows with each case, because later messages are appended to the same file. Hours and days
  // stay unpadded: 9:07:03, not 09:07:03.
  std::string want;
  for (const Case& c : cases) {
    setDate(c.y, c.mo, c.d, c.h, c.mi, c.s);
    message("x");
    want += std::string(c.prefix) + hostAndPid() + "x\n";
  }
  EXPECT_EQ(get(path), want);
}

TEST_F(ZxDebugLog, WritesEveryKindOfPiece) {
  std::string path = tmp / "log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  ZxDebug& d = zx_debug_obj();
  d.lock();
  // No mark() here, so no prefix. The ZxString is written only up to its zero byte, giving ab, and
  // a null text writes nothing; its cast picks the const char* overload. The two large numbers do
  // not fit in a signed 32-bit integer.
  d << ZxString("ab\0cd", 5) << '|' << -12 << '|' << 4000000000u << '|' << -9000000000LL << '|'
    << 1.5f << '|' << 0.1f << '|' << "txt" << '|' << static_cast<const char*>(nullptr) << "\n";
  d.unlock();
  EXPECT_EQ(get(path), "ab|-12|4000000000|-9000000000|1.5|0.1|txt|\n");
}

TEST_F(ZxDebugLog, WeeklyFilesAreNamedByDayOfYearOverSeven) {
  std::string stem = tmp / "client";
  zx_debug_filename(stem.c_str(), ZxDebug::kWeekly);
  struct Case {
    int y, mo, d;
    const char* suffix;
  } cases[] = {
      {2024, 1, 1, ".0"},    {2024, 1, 7, ".0"},
      {2024, 1, 8, ".1"},    {2024, 12, 31, ".52"},  // day 365 of a leap year
      {2023, 12, 31, ".52"},                         // day 364
  };
  // The day of the year counts from 0 and is divided by 7 without remainder: 7 January is 6 / 7 =
  // 0, 8 January is 7 / 7 = 1, and day 365 gives 52.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    setDate(c.y, c.mo, c.d, 12, 0, 0);
    message("w");
    EXPECT_TRUE(ZxFile::exists((stem + c.suffix).c_str()));
  }
  // Two messages went to .0 and one to .1. All three have one-digit days and so equal lengths,
  // which makes the first file exactly twice the size.
  EXPECT_EQ(ZxFile::size((stem + ".0").c_str()), 2 * ZxFile::size((stem + ".1").c_str()));
  ZxStringList files;
  // Shows that found files are added after what the list already holds, so the first log file is
  // at index 1.
  files.append(new ZxString("before"));
  zx_debug_logfiles(stem.c_str(), files);
  ASSERT_EQ(files.length(), 4);
  EXPECT_EQ(std::string(files.get(1)->value()), stem + ".0");
  EXPECT_EQ(std::string(files.get(2)->value()), stem + ".1");
  EXPECT_EQ(std::string(files.get(3)->value()), stem + ".52");
}

TEST_F(ZxDebugLog, LogfilesListsOnlyExistingRegularFiles) {
  std::string stem = tmp / "s";
  // Suffix .53 is beyond the last possible week and .x is no number, so neither is listed; .3 is
  // left out as a directory. The rest come in numeric order, with .7 before .52.
  for (const char* n : {".0", ".7", ".52", ".53", ".x"}) ZxFile::save((stem + n).c_str(), "");
  mkdir((stem + ".3").c_str(), 0755);
  ZxStringList files;
  zx_debug_logfiles(stem.c_str(), files);
  ASSERT_EQ(files.length(), 3);
  EXPECT_EQ(std::string(files.get(0)->value()), stem + ".0");
  EXPECT_EQ(std::string(files.get(1)->value()), stem + ".7");
  EXPECT_EQ(std::string(files.get(2)->value()), stem + ".52");
}

TEST_F(ZxDebugLog, StandardOutputWhenNoFileApplies) {
  std::string path = tmp / "log";
  struct Case {
    const char* name;
    int mode;
  } cases[] = {{path.c_str(), ZxDebug::kStdout}, {"", ZxDebug::kFile}, {"", ZxDebug::kWeekly}};
  for (const Case& c : cases) {
    zx_debug_filename(c.name, c.mode);
    testing::internal::CaptureStdout();
    message("to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Mar 5, 2024 9:07:03] " + hostAndPid() + "to stdout\n");
  }
  EXPECT_FALSE(ZxFile::exists(path.c_str()));
  // Falling back to standard output for an empty name does not alter the stored mode.
  EXPECT_EQ(zx_debug_obj().mode(), ZxDebug::kWeekly);
}

TEST_F(ZxDebugLog, AFileThatCannotOpenDropsTheMessageUntilUnlock) {
  std::string dir = tmp / "later";
  std::string path = dir + "/log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  // Captured to show that a file that cannot be opened does not send the message to standard
  // output instead.
  testing::internal::CaptureStdout();
  message("lost");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  message("kept");  // the next message tries again
  EXPECT_EQ(get(path), "[Mar 5, 2024 9:07:03] " + hostAndPid() + "kept\n");
}

TEST_F(ZxDebugLog, AMessageStaysInTheFileItBeganIn) {
  std::string stem = tmp / "c";
  zx_debug_filename(stem.c_str(), ZxDebug::kWeekly);
  // One second before the week number changes from 0 to 1. The file is settled when the message
  // begins, so the piece written after midnight still goes to .0.
  setDate(2024, 1, 7, 23, 59, 59);
  ZxDebug& d = zx_debug_obj();
  d.lock();
  d.mark() << "a";
  setDate(2024, 1, 8, 0, 0, 0);
  d << "b\n";
  d.unlock();
  EXPECT_EQ(get(stem + ".0"), "[Jan 7, 2024 23:59:59] " + hostAndPid() + "ab\n");
  EXPECT_FALSE(ZxFile::exists((stem + ".1").c_str()));
}

TEST_F(ZxDebugLog, LineWritesOnlyEnabledCategories) {
  std::string path = tmp / "log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  int saved = zx_debug_verb();
  // Every bit is set except 0x1000, so debug lines are the ones left out by default.
  EXPECT_EQ(saved, static_cast<int>(0xFFFFEFFFu));
  EXPECT_FALSE(saved & ZxDebug::kDebug);
  EXPECT_TRUE(saved & ZxDebug::kError);
  EXPECT_TRUE(saved & ZxDebug::kWarning);
  EXPECT_TRUE(saved & ZxDebug::kInfo);
  ZxDebugLine(ZxDebug::kDebug) << "hidden";
  ZxDebugLine(ZxDebug::kWarning) << "WARNING: seen " << 7;
  // Replaces the mask instead of adding to it, which is why the following warning is hidden.
  zx_debug_verbosity(ZxDebug::kDebug);
  ZxDebugLine(ZxDebug::kWarning) << "hidden too";
  ZxDebugLine(ZxDebug::kDebug) << "debug";
  // The fixture does not restore verbosity, so the test has to.
  zx_debug_verbosity(saved);
  std::string prefix = "[Mar 5, 2024 9:07:03] " + hostAndPid();
  EXPECT_EQ(get(path), prefix + "WARNING: seen 7\n" + prefix + "debug\n");
}

TEST_F(ZxDebugLog, MessagesFromManyThreadsNeverInterleave) {
  std::string path = tmp / "log";
  zx_debug_filename(path.c_str(), ZxDebug::kFile);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      // Eight threads with 50 lines each give the 400 lines counted below. The thread number
      // appears at both ends of the line, so a mix of two messages would show.
      for (int i = 0; i < 50; ++i)
        ZxDebugLine(ZxDebug::kError) << "T" << t << " begins " << i << " and T" << t << " ends";
    });
  for (auto& th : threads) th.join();
  std::istringstream in(get(path));
  std::string line;
  int lines = 0;
  std::string prefix = "[Mar 5, 2024 9:07:03] " + hostAndPid();
  while (std::getline(in, line)) {
    ++lines;
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::string body = line.substr(prefix.size());
    // In "T3 begins 7 and T3 ends" the digit at index 1 must equal the one six characters after
    // the start of " and T". One digit is enough because threads are numbered 0 to 7.
    ASSERT_EQ(body[1], body[body.find(" and T") + 6]) << line;
  }
  EXPECT_EQ(lines, 400);
}

TEST(ZxDebug, OwnObjectsStartAtModeZeroWithoutAFile) {
  ZxDebug d;
  EXPECT_EQ(d.mode(), ZxDebug::kFile);
  EXPECT_EQ(d._stream(), nullptr);
  // The mode is stored as given, even when it is none of the named ones.
  d.mode(7);
  EXPECT_EQ(d.mode(), 7);
  d.unlock();  // without lock: harmless
}
