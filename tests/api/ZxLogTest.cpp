/*
 * Checks how log paths are built, how a job's output is found and cut to size on disk, and how the
 * records carrying it are packed. Most file tests work in a temporary tree: they write files under
 * the expected names and read them back through the library. An agenda item is found in two steps,
 * since the map file gives its instance and the instance's output is then reduced to the sections
 * whose marker names the item. List loading builds on both kinds of read and adds limits and a
 * message. The record tests compare packed bytes with hand-written ones.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ZxCommand.h"
#include "ZxFile.h"
#include "ZxFilter.h"
#include "ZxLog.h"
#include "ZxLogList.h"
#include "ZxRecordBytes.h"
#include "ZxReport.h"
#include "ZxSubjob.h"
#include "ZxTempDir.h"
#include "ZxTime.h"

using namespace zxtest;

namespace {

// Uses the stored length, so a zero byte in log data would not cut the comparison short.
std::string s(const ZxString& z) {
  return std::string(z.value(), z.length());
}

// A 64-bit field has code 7 and two 32-bit halves, the high one first. 5000000000 is 1 * 2^32 +
// 705032704, so its halves are 1 and 705032704.
std::string i64(int tag, long long v) {
  return be16(tag) + be16(7) + be32(v >> 32) + be32(v & 0xFFFFFFFF);
}

// Binary mode keeps byte counts exact. The stream is a temporary, so the file is closed before the
// function returns and can be read at once. The folder must already exist.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Keeps the permission bits and drops the file type. A path that cannot be examined gives 0, which
// fails the comparison with any real mode expected here.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A log tree in a folder of the test's own; job 12345's directory is made up front.
class LogTree : public ::testing::Test {
 protected:
  ZxTempDir tmp;
  ZxString base;
  std::string jobdir;

  void SetUp() override {
    base = tmp.path().c_str();
    ZxLog::jobbuilddir(base, 12345);
    jobdir = tmp / "job/12000/12345";
  }
  std::string file(const std::string& name) const { return jobdir + "/" + name; }
};

// Two runs of item 0010 with item 0020 run between them, and a line before any marker.
const std::string kTwoRuns =
    "starting up\n"
    "got work: 12345:0010 - frame 10\n"
    "render 10 a\n"
    "render 10 b\n"
    "got work: 12345:0020 - frame 20\n"
    "render 20\n"
    "got work: 12345:0010 - frame 10 again\n"
    "render 10 c\n"
    "got work: but no numbers\n"
    "done";

}  // namespace

TEST(ZxLogPaths, TreeAndFileNames) {
  const ZxString B("B");
  // Job and pgrp numbers are grouped by thousands: 999 goes under 0, 4321 under 4000. In the
  // joblogfile rows, a class with bit 8 set (8, 15, 24) names one file for the whole job, the
  // others (0, 1, 2, 5, 16) one per instance. A class without an extension still yields a name,
  // ending in the dot. Host and user classes are shifted by 200 and 100, so 208 and 108 both end
  // in hst.
  const std::vector<std::pair<ZxString, std::string>> table = {
      {ZxLog::joblogdir(B), "B/job"},
      {ZxLog::joblogbasedir(B, 999), "B/job/0"},
      {ZxLog::joblogdir(B, 999), "B/job/0/999"},
      {ZxLog::joblogdir(B, 1000), "B/job/1000/1000"},
      {ZxLog::joblogdir(B, 12345), "B/job/12000/12345"},
      {ZxLog::pgrplogdir(B), "B/pgrp"},
      {ZxLog::pgrplogbasedir(B, 4321), "B/pgrp/4000"},
      {ZxLog::pgrplogdir(B, 4321), "B/pgrp/4000/4321"},
      {ZxLog::hostlogdir(B), "B/host"},
      {ZxLog::hostlogdir(B, "name"), "B/host/name"},
      {ZxLog::userlogdir(B), "B/user"},
      {ZxLog::userlogdir(B, "ana"), "B/user/ana"},
      {ZxLog::joblogfile(B, 12345, 3, 1), "B/job/12000/12345/12345_3.out"},
      {ZxLog::joblogfile(B, 12345, 3, 2), "B/job/12000/12345/12345_3.err"},
      {ZxLog::joblogfile(B, 12345, 3, 15), "B/job/12000/12345/12345.map"},
      {ZxLog::joblogfile(B, 12345, 3, 8), "B/job/12000/12345/12345.hst"},
      {ZxLog::joblogfile(B, 12345, 3, 5), "B/job/12000/12345/12345_3."},
      {ZxLog::joblogfile(B, 12345, 3, 0), "B/job/12000/12345/12345_3."},
      {ZxLog::joblogfile(B, 12345, 3, 16), "B/job/12000/12345/12345_3."},
      {ZxLog::joblogfile(B, 12345, 3, 24), "B/job/12000/12345/12345."},
      {ZxLog::joblogfile(B, 12345, 1), "B/job/12000/12345/12345_0.out"},
      {ZxLog::joblogfile(B, 12345, 3, ZxString("map")), "B/job/12000/12345/12345_3.map"},
      {ZxLog::hostlogfile(B, "name", 208), "B/host/name/name.hst"},
      {ZxLog::hostlogfile(B, "name", 8), "B/host/name/name."},
      {ZxLog::userlogfile(B, "ana", 108), "B/user/ana/ana.hst"},
      {ZxLog::userlogfile(B, "ana", 208), "B/user/ana/ana."},
  };
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(s(table[i].first), table[i].second) << i;
}

TEST(ZxLogPaths, ExtensionsByClass) {
  const char* ext[] = {"",    "",    "out", "err", "sts", "",    "",     "",    "",
                       "hst", "kja", "acc", "cb",  "",    "xja", "mail", "map", ""};
  // The table starts at class -1, so class cls is found at cls + 1. Classes without an extension,
  // here -1, 0, 4 to 7, 12 and 16, give an empty text.
  for (int cls = -1; cls <= 16; ++cls) EXPECT_EQ(s(ZxLog::logext(cls)), ext[cls + 1]) << cls;
}

// Host and user names come from records; one that is not a single component yields no path.
TEST(ZxLogPaths, NamesThatLeaveTheirDirectoryGiveNoPath) {
  ZxTempDir tmp;
  ZxString B(tmp.path().c_str());
  for (const char* bad : {"..", ".", "a/b", "../../etc", "/abs"}) {
    EXPECT_EQ(ZxLog::hostlogdir(B, bad).length(), 0) << bad;
    EXPECT_EQ(ZxLog::userlogdir(B, bad).length(), 0) << bad;
    EXPECT_EQ(ZxLog::hostlogfile(B, bad, 208).length(), 0) << bad;
    EXPECT_EQ(ZxLog::userlogfile(B, bad, 108).length(), 0) << bad;
    // The build calls have to refuse these names as well. Neither parent folder exists afterwards,
    // so nothing was created on the way to the bad component.
    ZxLog::hostbuilddir(B, bad);
    ZxLog::userbuilddir(B, bad);
  }
  EXPECT_FALSE(ZxFile::exists((tmp / "host").c_str()));
  EXPECT_FALSE(ZxFile::exists((tmp / "user").c_str()));
  for (const char* good : {"...", ".hidden", "render-01.farm"})
    EXPECT_EQ(s(ZxLog::hostlogdir("B", good)), std::string("B/host/") + good);
}

TEST(ZxLogPaths, BuiltDirectoriesHonourTheUmask) {
  ZxTempDir tmp;
  ZxString B(tmp.path().c_str());
  // The umask belongs to the whole process, so it is put back before the checks. 0750 is 0777
  // without the bits of 027, and the parents job and job/0 must come out the same way as the last
  // folder.
  mode_t old = umask(027);
  ZxLog::jobbuilddir(B, 999);
  ZxLog::pgrpbuilddir(B, 1234);
  ZxLog::hostbuilddir(B, "render7");
  ZxLog::userbuilddir(B, "ana");
  umask(old);
  for (const char* dir :
       {"job", "job/0", "job/0/999", "pgrp/1000/1234", "host/render7", "user/ana"})
    EXPECT_EQ(modeOf(tmp / dir), 0750u) << dir;
}

TEST_F(LogTree, IsLocalByJobAndByCommand) {
  EXPECT_TRUE(ZxLog::islocal(base, 12345));
  EXPECT_FALSE(ZxLog::islocal(base, 12346));
  ZxCommand none;
  EXPECT_FALSE(ZxLog::islocal(base, none));
  ZxCommand c;
  c.jobids().append(new ZxJobId(77));
  EXPECT_FALSE(ZxLog::islocal(base, c));
  // The job's directory decides, not a log file, as nothing has been written for instance 2. One
  // local job is enough; 77 before it has no directory.
  c.jobids().append(new ZxJobId(12345, 2));
  EXPECT_TRUE(ZxLog::islocal(base, c));
}

TEST_F(LogTree, MapLinesAreAppendedAndTheFirstMatchWins) {
  EXPECT_EQ(ZxLog::readmap(base, 12345, "0010"), -1);  // no map yet
  // A line holds the job, the instance, a further number and the item name, separated by tabs. The
  // item is mapped to 2 and then to 4, and reading returns 2. The name must match in full, so 001
  // finds nothing.
  ASSERT_TRUE(ZxLog::writemap(base, 12345, 2, 7, "0010"));
  ASSERT_TRUE(ZxLog::writemap(base, 12345, 4, 9, "0010"));
  EXPECT_EQ(s(ZxFile::load(file("12345.map").c_str())), "12345\t2\t7\t0010\n12345\t4\t9\t0010\n");
  EXPECT_EQ(ZxLog::readmap(base, 12345, "0010"), 2);
  EXPECT_EQ(ZxLog::readmap(base, 12345, "001"), -1);
}

TEST(ZxLogMap, LinesReadFromText) {
  struct Case {
    std::string text;
    const char* name;
    int sub;
  } cases[] = {
      {"12345\t2\t7\t0010\n", "0010", 2},
      {"12345\t2\t7\t0010", "0010", 2},                 // no final line feed
      {"12345\t2\t7\t0010\r\n", "0010", 2},             // carriage return dropped
      {"12345\t2\t7\n12345\t5\t7\t0010\n", "0010", 5},  // three fields never match
      {"12345\t2\t7\t0010x\n", "0010", -1},
      {"1\t3\t7\t0010\textra\n", "0010", 3},
      {"", "0010", -1},
  };
  // readmap() gets no job number here, so the line that starts with 1 counts like the others and
  // yields instance 3. The fourth field must equal the name exactly; a fifth is ignored.
  for (const Case& c : cases)
    EXPECT_EQ(ZxLog::readmap(c.text.data(), static_cast<int>(c.text.size()), c.name), c.sub)
        << c.text;
}

TEST_F(LogTree, SectionsOfBothRunsOfAnItem) {
  write(file("12345_2.out"), kTwoRuns);
  ZxLog::writemap(base, 12345, 2, 7, "0010");
  ZxLog::writemap(base, 12345, 2, 8, "0020");
  // The position is recorded but does not move the start: with 33 the text still begins at the
  // first marker, offset 12. The line before that marker belongs to no item. "got work: but no
  // numbers" is not a marker and stays in the section it stands in. The limit of -1 means no
  // limit.
  ZxLog all(base, 12345, ZxString("0010"), 1, 33, -1);
  EXPECT_EQ(s(all.data()),
            "got work: 12345:0010 - frame 10\n"
            "render 10 a\n"
            "render 10 b\n"
            "got work: 12345:0010 - frame 10 again\n"
            "render 10 c\n"
            "got work: but no numbers\n"
            "done");
  EXPECT_EQ(all.subid(), 2);
  EXPECT_EQ(all.jobid(), 12345);
  EXPECT_EQ(s(all.workname()), "0010");
  EXPECT_EQ(all.pos(), 33);
  EXPECT_EQ(all.fullsize(), static_cast<int64_t>(kTwoRuns.size()));

  // The limit counts lines over the whole item, marker included. The first run uses up all three,
  // so nothing of the second run appears.
  ZxLog three(base, 12345, ZxString("0010"), 1, 0, 3);
  EXPECT_EQ(s(three.data()), "got work: 12345:0010 - frame 10\nrender 10 a\nrender 10 b\n");

  // A limit of 0 means none, as -1 does. The section ends where the next marker names another
  // item.
  ZxLog other(base, 12345, ZxString("0020"), 1, 0, 0);
  EXPECT_EQ(s(other.data()), "got work: 12345:0020 - frame 20\nrender 20\n");

  // Without a map line there is no instance to read, so subid is -1 and the data stays empty.
  ZxLog unmapped(base, 12345, ZxString("0030"), 1, 0, 0);
  EXPECT_EQ(unmapped.subid(), -1);
  EXPECT_EQ(unmapped.data().length(), 0);
}

TEST(ZxLogSections, MarkerRules) {
  struct Case {
    std::string text;
    int maxlines;
    std::string want;
  } cases[] = {
      {"got work:12:A - x\nkeep\n", 0, "got work:12:A - x\nkeep\n"},  // no blank needed
      {"got work: 12:AB - x\nno\n", 0, ""},                           // exact name only
      {"pre got work: 7:A - x\nkeep", 0, "pre got work: 7:A - x\nkeep"},
      {"got work: 7:A  - x\nno\n", 0, ""},  // the greedy capture keeps one blank: "A "
      {"got work: 7:A\nno\n", 0, ""},       // no " -": not a marker
      {"got work: 1:A - \na\nb\nc\n", 2, "got work: 1:A - \na\n"},
  };
  for (const Case& c : cases) {
    ZxString out;
    // sections() is given no job number, so 12, 7 and 1 before the colon are accepted alike and
    // the name decides. The marker line itself counts towards the limit: with 2, the marker and
    // one more line come out.
    ZxLog::sections(c.text.data(), static_cast<int>(c.text.size()), "A", c.maxlines, out);
    EXPECT_EQ(s(out), c.want) << c.text;
  }
}

TEST_F(LogTree, InstanceLogReadsARangeOfTheFile) {
  write(file("12345_3.out"), "0123456789");
  write(file("12345_0.err"), "errors");
  // After the job come instance, class, position and length, here 4 bytes from offset 2. fullsize
  // is the size of the file, not of the part read.
  ZxLog mid(base, 12345, 3, 1, 2, 4);
  EXPECT_EQ(s(mid.data()), "2345");
  EXPECT_EQ(mid.pos(), 2);
  EXPECT_EQ(mid.fullsize(), 10);
  EXPECT_EQ(mid.cls(), 1);
  EXPECT_EQ(mid.subid(), 3);
  // A negative position counts from the end, so -3 in a file of 10 bytes starts at offset 7.
  // Length -1 reads to the end.
  EXPECT_EQ(s(ZxLog(base, 12345, 3, 1, -3, -1).data()), "789");
  ZxLog zero(base, 12345, -1, 2, 0, -1);  // below 1 reads instance 0
  EXPECT_EQ(zero.subid(), 0);
  EXPECT_EQ(s(zero.data()), "errors");
  // A file that does not exist is no error but an empty log of size 0.
  ZxLog missing(base, 12345, 9, 1, 0, -1);
  EXPECT_EQ(missing.data().length(), 0);
  EXPECT_EQ(missing.fullsize(), 0);
  ZxLog whole(ZxString(file("12345_3.out").c_str()));
  EXPECT_EQ(s(whole.data()), "0123456789");
  EXPECT_EQ(whole.fullsize(), 10);
}

TEST_F(LogTree, ListLoadWithMaxlenReadsOneByteMoreAndAddsTheMessage) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += static_cast<char>('a' + i % 26);
  write(file("12345_0.out"), text);
  ZxCommand c;
  c.jobids().append(new ZxJobId(12345));
  ZxLogList cut;
  // With a limit of 100 the bytes at offsets 0 to 100 are read, 101 in all, and the message
  // follows between two line feeds. fullsize still tells the 500 bytes of the file.
  cut.load(base, c, "log truncated", 100, 1);
  ASSERT_EQ(cut.length(), 1);
  EXPECT_EQ(s(cut.get(0)->data()), text.substr(0, 101) + "\nlog truncated\n");
  EXPECT_EQ(cut.get(0)->fullsize(), 500);

  ZxLogList whole;
  // A limit of 0 reads everything and adds no message, just like the overload without those two
  // arguments.
  whole.load(base, c, "log truncated", 0, 1);
  ASSERT_EQ(whole.length(), 1);
  EXPECT_EQ(s(whole.get(0)->data()), text);

  ZxLogList plain;
  plain.load(base, c, 1);
  ASSERT_EQ(plain.length(), 1);
  EXPECT_EQ(s(plain.get(0)->data()), text);
}

TEST_F(LogTree, ListLoadFollowsThePosAndLenFilters) {
  write(file("12345_2.out"), "0123456789abcdefghij");
  ZxCommand c;
  c.jobids().append(new ZxJobId(12345, 2));
  c.filters().append(new ZxFilter("pos", "1"));
  c.filters().append(new ZxFilter("pos", "5"));  // a later filter wins
  c.filters().append(new ZxFilter("len", "4"));
  c.filters().append(new ZxFilter("other", "9"));
  ZxLogList l;
  // Position 5 and length 4 select "5678". Four bytes are exactly the limit of 3 plus one, so they
  // are all read and, being over the limit, are followed by the message. With the limit of 10
  // below, the same four bytes come without it. The filter named other has no effect.
  l.load(base, c, "more", 3, 1);
  ASSERT_EQ(l.length(), 1);
  EXPECT_EQ(s(l.get(0)->data()), "5678\nmore\n");  // len 4 exceeds maxlen 3: 4 bytes read
  EXPECT_EQ(l.get(0)->pos(), 5);

  ZxLogList within;
  within.load(base, c, "more", 10, 1);
  EXPECT_EQ(s(within.get(0)->data()), "5678");
}

TEST_F(LogTree, ListLoadTakesAgendaItemsFirstThenJobs) {
  write(file("12345_2.out"), kTwoRuns);
  write(file("12345_0.out"), "instance zero");
  ZxLog::writemap(base, 12345, 2, 7, "0010");
  ZxCommand c;
  c.jobids().append(new ZxJobId(12345, -2));  // every instance reads instance 0
  c.workids().append(new ZxWorkId(12345, "0010"));
  c.workids().append(new ZxWorkId(12345, ""));  // unnamed: passed over
  ZxLogList l;
  // The job was added to the command first, yet the agenda item leads the result. The limit counts
  // lines for the item and bytes for the job, and one more than 2 is taken each time: three lines
  // with the marker, and the three bytes "ins". The item's text already ends in a line feed, so
  // the one in front of the message leaves a blank line.
  l.load(base, c, "cut", 2, 1);  // two lines, then the message
  ASSERT_EQ(l.length(), 2);
  EXPECT_EQ(s(l.get(0)->workname()), "0010");
  EXPECT_EQ(s(l.get(0)->data()),
            "got work: 12345:0010 - frame 10\nrender 10 a\nrender 10 b\n\ncut\n");
  EXPECT_EQ(l.get(1)->subid(), 0);
  EXPECT_EQ(s(l.get(1)->data()), "ins\ncut\n");
}

TEST_F(LogTree, DirectoryScanFindsTheInstanceLogsOfOneClass) {
  // Two names fit. The others differ in class (.err), have no instance number (12345.map,
  // 12345_.out), belong to another job (999, and 123456, which merely starts with the same digits)
  // or lack an extension (12345_7). The content repeats the name, so the data shows which file was
  // read.
  for (const char* name : {"12345_0.out", "12345_1.out", "12345_1.err", "12345.map", "999_0.out",
                           "123456_4.out", "12345_.out", "12345_7"})
    write(file(name), name);
  ZxLogList l;
  l.load(base, 12345, 1);
  std::vector<int> subs;
  for (int i = 0; i < l.length(); ++i) {
    subs.push_back(l.get(i)->subid());
    EXPECT_EQ(s(l.get(i)->data()), "12345_" + std::to_string(l.get(i)->subid()) + ".out");
  }
  // A directory lists its entries in no fixed order, so the numbers are sorted before comparing.
  std::sort(subs.begin(), subs.end());
  EXPECT_EQ(subs, (std::vector<int>{0, 1}));
  ZxLogList none;
  // Job 4242 has no directory, which gives an empty list.
  none.load(base, 4242, 1);
  EXPECT_EQ(none.length(), 0);
}

TEST(ZxLogScan, InstanceNumbersFromNames) {
  struct Case {
    const char* name;
    int sub;
    const char* ext;
  } cases[] = {
      {"12345_3.out", 3, "out"},
      {"12345x3yout", 3, "out"},
      {"12345_3", 3, ""},
      {"12345.map", -1, ""},
      {"999_0.out", -1, ""},
      {"12345_99999999999.out", -1, ""},
      {".", -1, ""},
  };
  for (const Case& c : cases) {
    ZxString ext;
    // The single characters around the instance number may be anything, so x and y serve as well
    // as the underscore and the dot. A number too large for an int, such as 99999999999, is
    // refused. The extension is compared just when an instance was found.
    EXPECT_EQ(ZxLogList::instance(c.name, 12345, ext), c.sub) << c.name;
    if (c.sub >= 0) {
      EXPECT_EQ(s(ext), c.ext) << c.name;
    }
  }
}

TEST(ZxLogRecord, HandWrittenBytesWithHostBeforeClass) {
  ZxLog l;
  l.jobid(12);
  l.subid(3);
  l.data("out");
  l.host("r7");
  l.cls(2);
  l.workid(9);
  l.workname("0010");
  l.pos(40);
  l.id(5);
  l.logtype(6);
  // Tag 5 stands before tag 4, so the fields must not be written in plain tag order. id and
  // logtype were set but have no field here, and fullsize was left alone and goes out as 0.
  const std::string bytes = kVersion + i32(1, 12) + i32(2, 3) + str(3, "out") + str(5, "r7") +
                            i32(4, 2) + i32(6, 9) + str(7, "0010") + i32(8, 40) + i64(9, 0);
  EXPECT_EQ(packed(l), bytes);
  ZxLog back =
      unpacked<ZxLog>(kVersion + i32(1, 12) + str(7, "0010") + i64(9, 5000000000LL) + str(5, "h"));
  // Fields missing from the input keep their defaults, -1 for the instance and the work id, and
  // tag 5 is still found behind tag 9.
  EXPECT_EQ(back.jobid(), 12);
  EXPECT_EQ(s(back.workname()), "0010");
  EXPECT_EQ(back.fullsize(), 5000000000LL);
  EXPECT_EQ(s(back.host()), "h");
  EXPECT_EQ(back.subid(), -1);
  EXPECT_EQ(back.workid(), -1);
}

TEST(ZxLogRecord, XmlRoundTripAndCopyLeaveTheLocalNumbers) {
  ZxLog l;
  l.jobid(12);
  l.subid(3);
  l.data("a<b>&c");
  l.host("r7");
  l.cls(2);
  l.workid(9);
  l.workname("0010");
  l.pos(40);
  l.id(5);
  l.logtype(6);
  ASSERT_TRUE(l.packXML());
  // The packed elements are put inside one root element to form a document for reading. The data
  // contains <, > and &, so it comes back unchanged only if the text is escaped on the way out.
  std::string doc = "<zx>" + std::string(l.packContents(), l.packSize()) + "</zx>";
  for (const char* e :
       {"job_id", "sub_id", "data", "host", "cls", "work_id", "work_name", "pos", "fullsize"})
    EXPECT_NE(doc.find(std::string("<") + e + ">"), std::string::npos) << e;
  ZxLog back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  // The name joins work id, job, instance and work name, in that order.
  EXPECT_EQ(s(back.uniquename()), "9:12:3:0010");
  EXPECT_EQ(s(back.data()), "a<b>&c");
  EXPECT_EQ(s(back.host()), "r7");
  EXPECT_EQ(back.cls(), 2);
  EXPECT_EQ(back.pos(), 40);
  // A copy takes over the fields that are packed, while id and logtype start again at 0 instead of
  // 5 and 6.
  ZxLog c(l);
  EXPECT_EQ(c.id(), 0);
  EXPECT_EQ(c.logtype(), 0);
  EXPECT_EQ(s(c.uniquename()), "9:12:3:0010");
  c.append("!");
  EXPECT_EQ(s(c.data()), "a<b>&c!");
}

TEST(ZxLogRecord, SeparatorAndUniqueNames) {
  const char* tz = getenv("TZ");
  // Copied at once, since setenv() may invalidate the text that getenv() points to. The zone is
  // put back before the checks so that later tests see the old one.
  std::string old = tz ? tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  ZxTime::setAsReference();
  // A fixed clock makes the printed time repeatable. _clock() returns the clock it replaces, which
  // is restored as soon as the line is built.
  ZxTime::Clock was = ZxTime::_clock([]() -> time_t { return ZxTime::kEpoch + 3600; });
  ZxString line = ZxLog::separate("a", "b");
  ZxTime::_clock(was);
  if (tz)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(s(line), "\n" + std::string(17, '=') +
                         "  kiln! - retry/requeue on Jan 1, 2000 6:00:00  " + std::string(19, '=') +
                         "\n\n");

  std::string a = s(ZxLog::uniquefile());
  std::string b = s(ZxFile::uniquefile());
  std::string c = s(ZxLog::uniquefile());
  std::string prefix = "kiln" + std::to_string(getpid()) + "u";
  ASSERT_EQ(a.rfind(prefix, 0), 0u);
  // Reads the counter behind the prefix, with atoi() stopping at the dot of .tmp. If the first
  // name ends in u4.tmp, the next two must end in u5.tmp and u6.tmp.
  int n = std::atoi(a.c_str() + prefix.size());
  EXPECT_EQ(b, prefix + std::to_string(n + 1) + ".tmp");  // one counter for both
  EXPECT_EQ(c, prefix + std::to_string(n + 2) + ".tmp");
}

TEST(ZxReport, TagsAndTheTwoLogs) {
  ZxReport r;
  r.outlog().data("stdout");
  r.errlog().data("stderr");
  std::string bytes = packed(r);
  // Skips the version of 4 bytes and checks the first header: tag 2, the code for a nested record,
  // and the type id of the instance.
  EXPECT_EQ(bytes.substr(4, 8), be16(2) + be16(4) + be32(zxtype::ZxSubjob));
  ZxReport back = unpacked<ZxReport>(bytes);
  EXPECT_EQ(s(back.outlog().data()), "stdout");
  EXPECT_EQ(s(back.errlog().data()), "stderr");

  // The error log comes before the output log here, so the tags and not the order must decide
  // which is which.
  ZxReport hand = unpacked<ZxReport>(kVersion + rec(4, zxtype::ZxLog, str(3, "e")) +
                                     rec(3, zxtype::ZxLog, i32(1, 7) + str(3, "o")));
  EXPECT_EQ(s(hand.outlog().data()), "o");
  EXPECT_EQ(hand.outlog().jobid(), 7);
  EXPECT_EQ(s(hand.errlog().data()), "e");
  ZxReport copy(hand);
  EXPECT_EQ(s(copy.errlog().data()), "e");

  ASSERT_TRUE(r.packXML());
  std::string doc = "<zx>" + std::string(r.packContents(), r.packSize()) + "</zx>";
  for (const char* e : {"<subjob>", "<job_stats>", "<out_log>", "<err_log>"})
    EXPECT_NE(doc.find(e), std::string::npos) << e;
  ZxReport x;
  ASSERT_EQ(x.unpackXML(doc.data(), static_cast<int>(doc.size())), ZxPack::kXmlRead);
  EXPECT_EQ(s(x.errlog().data()), "stderr");
}

// The statistics of an instance as their layout writes them: job, instance and threads, the two
// times as nested time records, memory, swap and host.
TEST(ZxReport, InstanceAndStatisticsThroughTheRecord) {
  const std::string statsBody = i32(1, 4711) + i32(2, 3) + i32(3, 8) + rec(4, 33, i32(1, 1000)) +
                                rec(5, 33, i32(1, 2000)) + i32(6, 4096) + i32(7, 512) +
                                str(8, "render01");
  ZxJobStats stats;
  stats.jobid(4711);
  stats.subid(3);
  stats.maxthreads(8);
  stats.start(ZxTime(1000));
  stats.end(ZxTime(2000));
  stats.maxmemory(4096);
  stats.maxswap(512);
  stats.host("render01");
  ZxSubjob instance;
  instance.id(3);
  instance.pid(4711);
  ZxReport r;
  r.jobstats(stats);
  r.subjob(instance);
  stats.maxmemory(1);  // set by copy: the report keeps its own
  instance.id(9);

  // The instance first (tag 2, whatever its length), then the statistics at tag 1.
  const std::string bytes = packed(r);
  // The header bytes up to offset 15 are read directly below, so a shorter result has to end the
  // test here.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(4, 8), be16(2) + be16(4) + be32(zxtype::ZxSubjob));
  // Tag and code are at offsets 4 to 7, the type id at 8 to 11 and the length at 12 to 15, high
  // byte first. The casts matter because a plain char may be signed, and a byte of 0x80 or more
  // would then spill into the upper bits. The instance's body starts at 16, so the statistics
  // begin at 16 + length.
  const auto length = static_cast<size_t>(
      static_cast<unsigned char>(bytes[12]) << 24 | static_cast<unsigned char>(bytes[13]) << 16 |
      static_cast<unsigned char>(bytes[14]) << 8 | static_cast<unsigned char>(bytes[15]));
  const std::string statsEntry = rec(1, zxtype::ZxJobStats, statsBody);
  EXPECT_EQ(bytes.substr(16 + length, statsEntry.size()), statsEntry);

  // Read back from our bytes and from bytes written by hand, in another order.
  const std::string hand =
      kVersion + statsEntry + rec(2, zxtype::ZxSubjob, i32(1, 3) + i32(2, 4711));
  // The hand-written bytes put the statistics first and give the instance just an id and a pid, so
  // one set of checks covers both orders and a sparse record.
  for (const std::string& in : {bytes, hand}) {
    // Being const, back is read through the const getters; the changing ones are used on filled
    // below.
    const ZxReport back = unpacked<ZxReport>(in);
    const ZxJobStats& got = back.jobstats();
    EXPECT_EQ(got.jobid(), 4711);
    EXPECT_EQ(got.subid(), 3);
    EXPECT_EQ(got.maxthreads(), 8);
    EXPECT_EQ(got.start().value(), 1000);
    EXPECT_EQ(got.end().value(), 2000);
    EXPECT_EQ(got.maxmemory(), 4096);
    EXPECT_EQ(got.maxswap(), 512);
    EXPECT_EQ(s(got.host()), "render01");
    EXPECT_EQ(back.subjob().id(), 3);
    EXPECT_EQ(back.subjob().pid(), 4711);
  }

  // Filled in place through the getters.
  ZxReport filled;
  // The getters reach the records inside the report and not copies of them, so both changes must
  // show after packing and in a copied report.
  filled.jobstats().maxswap(77);
  filled.subjob().id(2);
  EXPECT_EQ(unpacked<ZxReport>(packed(filled)).jobstats().maxswap(), 77);
  EXPECT_EQ(ZxReport(filled).subjob().id(), 2);
}
