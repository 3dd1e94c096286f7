/*
 * Checks the history log from formatted line to parsed record. ZxHistory::data builds a
 * tab-separated line, the tests write such lines to a job or host file, and query or queryHost
 * append the matching records to a list; parse does the same on a buffer in memory. The fixture
 * gives each test its own log tree, a fixed clock and the UTC zone, so lines can be compared as
 * exact text. The last test covers the packed and XML forms of one record.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "ZxHistory.h"
#include "ZxLog.h"
#include "ZxRecordBytes.h"
#include "ZxTempDir.h"

using namespace zxtest;

namespace {

std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

// History of job 5 and of host render7 in a log tree of the test's own; "now" is farm time 3600,
// shown in UTC.
class History : public ::testing::Test {
 protected:
  ZxTempDir tmp;
  ZxString base;

  void SetUp() override {
    base = tmp.path().c_str();
    const char* tz = getenv("TZ");
    // A flag of its own is kept because a TZ that is set but empty differs from one that is not
    // set. The text is copied before setenv, which may invalidate the pointer from getenv.
    _hadTz = tz != nullptr;
    if (tz) _tz = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
    ZxTime::setAsReference();
    // Installing a clock returns the one it replaces, which TearDown puts back so that later tests
    // in the process do not see the fixed time.
    _clock = ZxTime::_clock([]() -> time_t { return ZxTime::kEpoch + 3600; });
    // The directories have to exist before a test writes its log file, since ofstream creates
    // files but no directories.
    ZxLog::jobbuilddir(base, 5);
    ZxLog::hostbuilddir(base, "render7");
  }
  void TearDown() override {
    ZxTime::_clock(_clock);
    if (_hadTz)
      setenv("TZ", _tz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void jobfile(const std::string& text) {
    // Each call replaces the earlier content, which the loop over line shapes depends on. The
    // stream is a temporary, so the file is flushed and closed before the next statement reads it.
    std::ofstream(s(ZxLog::joblogfile(base, 5, ZxLog::kHistory)), std::ios::binary) << text;
  }

 private:
  bool _hadTz = false;
  std::string _tz;
  ZxTime::Clock _clock = nullptr;
};

// Farm time counts seconds from kEpoch. 3600 shows as 6:00, so farm time 0 is 5:00 UTC on that
// day.
const char kStamp[] = "[Jan 1, 2000 6:00:00]\t3600\t";

}  // namespace

TEST_F(History, LinesOfTheThreeKinds) {
  // The type of the second argument picks the kind: plain text gives a job line with -1 in the
  // fifth column, an int a subjob line, a ZxString a work line. The name stays text, so "0010"
  // keeps its zeros.
  EXPECT_EQ(s(ZxHistory::data(5, "submitted", "by ana")),
            std::string(kStamp) + "job\t5\t-1\tsubmitted (by ana)\n");
  EXPECT_EQ(s(ZxHistory::data(5, 3, "started", "render7")),
            std::string(kStamp) + "subjob\t5\t3\tstarted (render7)\n");
  EXPECT_EQ(s(ZxHistory::data(5, ZxString("0010"), "complete", "")),
            std::string(kStamp) + "work\t5\t0010\tcomplete ()\n");
}

TEST_F(History, FormattedLinesReadBackThroughTheJobFile) {
  jobfile(s(ZxHistory::data(5, "submitted", "by ana")) +
          s(ZxHistory::data(5, 12, "started", "r7")) +
          s(ZxHistory::data(5, ZxString("0012"), "done", "r7")) +
          s(ZxHistory::data(5, ZxString("0013"), "done", "r8")));
  ZxHistoryList all;
  all.append(new ZxHistory);  // the readers append
  ZxHistory::query(base, 5, all);
  // One record was in the list before and four lines are read, so the first line of the file is at
  // index 1.
  ASSERT_EQ(all.length(), 5);
  const ZxHistory& job = *all.get(1);
  EXPECT_EQ(job.jobid(), 5);
  EXPECT_EQ(job.subid(), -1);
  EXPECT_EQ(job.workid().length(), 0);
  EXPECT_EQ(job.stamp().value(), 3600);
  EXPECT_EQ(s(job.comment()), "submitted (by ana)");
  EXPECT_EQ(all.get(2)->subid(), 12);
  EXPECT_EQ(all.get(2)->workid().length(), 0);
  EXPECT_EQ(all.get(3)->subid(), -1);
  EXPECT_EQ(s(all.get(3)->workid()), "0012");

  ZxHistoryList work;
  ZxHistory::query(base, 5, ZxString("0013"), work);
  ASSERT_EQ(work.length(), 1);
  EXPECT_EQ(s(work.get(0)->workid()), "0013");
  EXPECT_EQ(s(work.get(0)->comment()), "done (r8)");

  // The instance reader takes the instance line and the item whose name reads as 12.
  ZxHistoryList sub;
  ZxHistory::query(base, 5, 12, sub);
  ASSERT_EQ(sub.length(), 2);
  EXPECT_EQ(s(sub.get(0)->comment()), "started (r7)");
  EXPECT_EQ(s(sub.get(1)->comment()), "done (r7)");
  // The same line gave workid "0012" and subid -1 when the whole file was read. Selected by
  // number, its name is turned into the subid and the workid is left empty.
  EXPECT_EQ(sub.get(1)->subid(), 12);
  EXPECT_EQ(sub.get(1)->workid().length(), 0);
}

TEST_F(History, LineShapes) {
  // Five tabs split a line into shown time, stamp, kind, job id, instance or item name, and
  // comment. The sixth field runs to the line feed, so further tabs belong to it.
  struct Case {
    std::string text;
    int count;
    int jobid;
    int stamp;
    std::string comment;
  } cases[] = {
      {"\n\n", 0, 0, 0, ""},                                      // empty lines skipped
      {"no tab at all\n", 1, 0, 0, ""},                           // every field empty
      {"[x]\t77\tjob\t9\t-1\tlast line", 1, 9, 77, "last line"},  // no final line feed
      {"[x]\t77\tjob\t9\t-1\ta\tb\r\n", 1, 9, 77, "a\tb\r"},      // tabs and CR stay in it
      {"[x]\t77\tjob\t9\n", 1, 9, 77, ""},                        // fields 5 and 6 missing
  };
  for (const Case& c : cases) {
    jobfile(c.text);
    // The readers append, so each case needs a fresh list for its count to hold.
    ZxHistoryList l;
    ZxHistory::query(base, 5, l);
    ASSERT_EQ(l.length(), c.count) << c.text;
    if (c.count == 0) continue;
    EXPECT_EQ(l.get(0)->jobid(), c.jobid) << c.text;
    EXPECT_EQ(l.get(0)->stamp().value(), c.stamp) << c.text;
    EXPECT_EQ(s(l.get(0)->comment()), c.comment) << c.text;
  }
}

TEST_F(History, SelectionsOnKindAndName) {
  jobfile(
      "[x]\t1\twork\t5\t0010\ta\n"
      "[x]\t2\tsubjob\t5\t10\tb\n"
      "[x]\t3\twork\t5\t00100\tc\n"
      "[x]\t4\tjob\t5\t0010\td\n"
      "[x]\t5\tWork\t5\t0010\te\n");
  ZxHistoryList work;
  // Names match as whole text, so "00100" is left out, and the kind is case-sensitive, so the
  // "Work" line is in neither selection. As a number "00100" reads as 100, which keeps it out of
  // the selection for 10 as well.
  ZxHistory::query(base, 5, ZxString("0010"), work);
  ASSERT_EQ(work.length(), 1);
  EXPECT_EQ(s(work.get(0)->comment()), "a");
  ZxHistoryList sub;
  ZxHistory::query(base, 5, 10, sub);  // "0010" and "10" read as 10; "job" lines never match
  ASSERT_EQ(sub.length(), 2);
  EXPECT_EQ(s(sub.get(0)->comment()), "a");
  EXPECT_EQ(s(sub.get(1)->comment()), "b");
}

TEST_F(History, LinesLongerThanOneReadAndMissingFiles) {
  // The long comment has to come back whole, and the line after it has to start at the right byte.
  std::string longtext(200000, 'x');
  jobfile("[x]\t1\tjob\t5\t-1\t" + longtext + "\n[x]\t2\tjob\t5\t-1\tshort\n");
  ZxHistoryList l;
  ZxHistory::query(base, 5, l);
  ASSERT_EQ(l.length(), 2);
  EXPECT_EQ(s(l.get(0)->comment()), longtext);
  EXPECT_EQ(s(l.get(1)->comment()), "short");

  ZxHistoryList none;
  none.append(new ZxHistory);
  // No log directory was made for job 6 or for "nohost". A file that can't be read adds nothing
  // and leaves the list's earlier record in place.
  ZxHistory::query(base, 6, none);
  ZxHistory::queryHost(base, "nohost", none);
  ZxHistory::queryHost(base, "..", none);
  EXPECT_EQ(none.length(), 1);
}

TEST_F(History, HostFile) {
  std::ofstream(s(ZxLog::hostlogfile(base, "render7", ZxLog::kHostHistory)))
      << s(ZxHistory::data(5, ZxString("0001"), "ran", "ok"))
      << s(ZxHistory::data(6, 2, "ran", "ok"));
  ZxHistoryList l;
  ZxHistory::queryHost(base, "render7", l);
  ASSERT_EQ(l.length(), 2);
  EXPECT_EQ(s(l.get(0)->workid()), "0001");
  // A host file mixes jobs, so the job id comes from each line.
  EXPECT_EQ(l.get(1)->jobid(), 6);
  EXPECT_EQ(l.get(1)->subid(), 2);
}

TEST(ZxHistoryParse, BufferInMemory) {
  const std::string text = "[x]\t1\twork\t5\t0010\ta\n\n[x]\t2\tsubjob\t5\t3\tb";
  ZxHistoryList all;
  ZxHistory::parse(text.data(), text.size(), ZxHistory::Selection{}, all);
  ASSERT_EQ(all.length(), 2);
  EXPECT_EQ(all.get(1)->subid(), 3);
  ZxHistoryList three;
  // The selection names a kind, an item name and a number. The work line's "0010" reads as 10, not
  // 3, so only the subjob line matches.
  ZxHistory::parse(text.data(), text.size(), {ZxHistory::kInstance, ZxString(), 3}, three);
  EXPECT_EQ(three.length(), 1);
}

TEST(ZxHistoryRecord, HandWrittenBytesStampBeforeComment) {
  ZxHistory h;
  h.jobid(5);
  h.subid(2);
  h.stamp(ZxTime(3600));
  h.comment("done (r7)");
  h.workid("0010");
  // The stamp, tag 4, goes out before the comment, tag 3, so the fields are not in tag order. The
  // stamp is a nested record with one integer field.
  const std::string bytes = kVersion + i32(1, 5) + i32(2, 2) +
                            rec(4, zxtype::ZxTime, i32(1, 3600)) + str(3, "done (r7)") +
                            str(5, "0010");
  EXPECT_EQ(packed(h), bytes);
  ZxHistory back = unpacked<ZxHistory>(bytes);
  EXPECT_EQ(back.jobid(), 5);
  EXPECT_EQ(back.subid(), 2);
  EXPECT_EQ(back.stamp().value(), 3600);
  EXPECT_EQ(s(back.comment()), "done (r7)");
  EXPECT_EQ(s(back.workid()), "0010");

  ASSERT_TRUE(h.packXML());
  std::string xml(h.packContents(), h.packSize());
  size_t stamp = xml.find("<stamp>"), comment = xml.find("<comment>");
  EXPECT_NE(xml.find("<job_id>5</job_id>"), std::string::npos);
  EXPECT_NE(xml.find("<work_id>0010</work_id>"), std::string::npos);
  // The XML form keeps the same order, stamp before comment.
  EXPECT_LT(stamp, comment);
  std::string doc = "<zx>" + xml + "</zx>";
  ZxHistory x;
  ASSERT_EQ(x.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  EXPECT_EQ(x.stamp().value(), 3600);
  EXPECT_EQ(s(x.comment()), "done (r7)");
  ZxHistory c;
  c = x;
  EXPECT_EQ(s(c.workid()), "0010");
  EXPECT_EQ(c.subid(), 2);
}
