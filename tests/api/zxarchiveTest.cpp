// Job archive files: the binary and XML forms, form detection, and the owner-only file mode.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ZxTempDir.h"
#include "zxsubmit.h"

namespace {

// Binary mode keeps the string's size equal to the byte count on disk, which the tests compare
// with the writer's return value. A file that cannot be opened gives an empty string.
std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// expectSample repeats these values as literals, so change both together. The work is allocated
// here and never deleted here, because the agenda takes it.
ZxJob sample(const char* name) {
  ZxJob j;
  j.id(4711);
  j.name(name);
  j.priority(55);
  j.env().set("TOKEN", "s3cret");
  j.env().mount("X:", "bob:pw@//srv/share");
  auto* w = new ZxWork;
  w->name("f1");
  j.agenda().append(w);
  return j;
}

// ASSERT_EQ guards the get(0) after it, but a failure there leaves only this helper and the
// calling test runs on.
void expectSample(const ZxJob& j, const char* name) {
  EXPECT_EQ(j.id(), 4711);
  EXPECT_STREQ(j.name().value(), name);
  EXPECT_EQ(j.priority(), 55);
  EXPECT_STREQ(j.env().value("TOKEN").value(), "s3cret");
  ASSERT_EQ(j.agenda().length(), 1);
  EXPECT_STREQ(j.agenda().get(0)->name().value(), "f1");
}

class ArchiveTest : public ::testing::Test {
 protected:
  // With umask 022 a file created as 0666 would end up 0644, so a mode of 0600 has to come from
  // the archiver and not from the environment. The umask is process-wide, hence the restore in
  // TearDown.
  void SetUp() override { _umask = umask(022); }
  void TearDown() override { umask(_umask); }
  ZxTempDir dir;
  mode_t _umask = 0;
};

}  // namespace

TEST_F(ArchiveTest, ModesPickTheFormAndEveryFormReadsBack) {
  const struct {
    int writeMode;
    bool xml;
  } cases[] = {{0, false}, {1, false}, {7, false}, {2, true}};
  // The counter gives each case its own file, so one case cannot read back what another wrote.
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir / ("job" + std::to_string(n++) + (c.xml ? ".xja" : ".kja"));
    ZxJob job = sample("archived");
    const int written = zxarchivejob(path.c_str(), job, c.writeMode);
    const std::string text = bytes(path);
    ASSERT_GT(written, 0);
    EXPECT_EQ(written, static_cast<int>(text.size()));
    if (c.xml) {
      // rfind with position 0 can match only at the start, which makes it a prefix test.
      EXPECT_EQ(text.rfind("<", 0), 0u) << text.substr(0, 40);
    } else {
      // The binary form starts with its 32-bit big-endian version 1.
      EXPECT_EQ(text.substr(0, 4), std::string("\0\0\0\1", 4));
    }
    // Mode 0 makes the reader detect the form, while the second value names it outright. Both must
    // give the same job.
    for (int readMode : {0, c.xml ? 2 : 1}) {
      ZxJob back;
      EXPECT_GT(zxrecoverjob(path.c_str(), back, readMode), 0) << readMode;
      expectSample(back, "archived");
    }
    // The other explicit form does not read it.
    ZxJob wrong;
    EXPECT_EQ(zxrecoverjob(path.c_str(), wrong, c.xml ? 1 : 2), 0);
  }
}

TEST_F(ArchiveTest, ArchivesAreReadableByTheirOwnerOnly) {
  const std::string fresh = dir / "fresh.kja", old = dir / "old.xja";
  // The temporary stream closes at the end of the statement, so the file exists before chmod
  // widens it. Archiving over it must then narrow 0644 to 0600, which setting a mode at creation
  // alone would not do.
  std::ofstream(old) << "x";
  chmod(old.c_str(), 0644);
  ZxJob job = sample("secret");
  ASSERT_GT(zxarchivejob(fresh.c_str(), job, 1), 0);
  ASSERT_GT(zxarchivejob(old.c_str(), job, 2), 0);
  for (const std::string& p : {fresh, old}) {
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
  }
}

TEST_F(ArchiveTest, DetectionTakesTheFirstJobOfAnXmlList) {
  ZxJobList list;
  auto* a = new ZxJob(sample("first"));
  auto* b = new ZxJob(sample("second"));
  list.append(a);
  list.append(b);
  const std::string path = dir / "list.xja";
  ASSERT_GT(list.archiveXML(path.c_str()), 0);
  ZxJob back;
  EXPECT_GT(zxrecoverjob(path.c_str(), back, 0), 0);
  expectSample(back, "first");
}

TEST_F(ArchiveTest, MissingOrUnwritableFilesGiveZero) {
  ZxJob job = sample("j");
  EXPECT_EQ(zxarchivejob((dir / "no/such/dir/a.kja").c_str(), job, 1), 0);
  EXPECT_EQ(zxarchivejob((dir / "no/such/dir/a.xja").c_str(), job, 2), 0);
  for (int mode : {0, 1, 2}) EXPECT_EQ(zxrecoverjob((dir / "none.kja").c_str(), job, mode), 0);
  // Unlike the missing file above, this one opens, so the zero must come from detection finding
  // neither form.
  const std::string junk = dir / "junk.kja";
  std::ofstream(junk) << "neither form";
  EXPECT_EQ(zxrecoverjob(junk.c_str(), job, 0), 0);
}
