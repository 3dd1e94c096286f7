/*
 * Exercises listing, creating, removing and measuring directories on the real file system, each
 * test in its own temporary folder. A ZxDir reads its entries when it is constructed and keeps
 * that snapshot until _load() is called; removal works from it, so the order of constructing the
 * object and changing the folder matters in several tests. Symbolic links get special attention:
 * removal and size leave their targets alone, while the directory and file tests look through
 * them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "ZxDir.h"
#include "ZxFile.h"
#include "ZxTempDir.h"

namespace {

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next step looks at it.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Collected in a set because the system returns directory entries in no fixed order.
std::set<std::string> names(const ZxDir& d) {
  std::set<std::string> out;
  for (int i = 0; i < d.length(); ++i) out.insert(d.get(i)->value());
  return out;
}

bool isdir(const std::string& p) {
  return ZxDir::isdir(p.c_str());
}

mode_t modeOf(const std::string& p) {
  struct stat st;
  // The mask drops the file type bits and keeps the permissions. A missing path gives 0, and links
  // are followed.
  return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Sets the umask for one test and puts it back.
struct Umask {
  // umask() can only be read by setting it, and it holds for the whole process, so the value it
  // returns is kept for the destructor.
  mode_t old;
  explicit Umask(mode_t m) : old(umask(m)) {}
  ~Umask() { umask(old); }
};

}  // namespace

TEST(ZxDir, ListsEntriesWithDots) {
  ZxTempDir tmp;
  ZxDir empty(tmp.path().c_str());
  EXPECT_EQ(empty.length(), 2);
  EXPECT_EQ(names(empty), (std::set<std::string>{".", ".."}));
  // An index outside the list gives null at either end.
  EXPECT_EQ(empty.get(-1), nullptr);
  EXPECT_EQ(empty.get(empty.length()), nullptr);
  EXPECT_EQ(std::string(empty.dir().value()), tmp.path());
  EXPECT_EQ(empty.type(), 78);

  put(tmp / "f", "x");
  mkdir((tmp / "d").c_str(), 0755);
  // Entries created after construction appear only once the listing is read again.
  empty._load();
  EXPECT_EQ(names(empty), (std::set<std::string>{".", "..", "f", "d"}));

  // A missing directory has length 0, whereas an existing empty one has 2 for the dot entries.
  ZxDir missing((tmp / "missing").c_str());
  EXPECT_EQ(missing.length(), 0);
  EXPECT_EQ(missing.get(0), nullptr);
}

TEST(ZxDir, MakePathBuildsEveryMissingLevel) {
  ZxTempDir tmp;
  Umask um(022);
  std::string root = tmp.path();
  // An unusual mode that a fresh directory would not get under this umask, so any change to the
  // existing root would show.
  ASSERT_EQ(chmod(root.c_str(), 0711), 0);
  EXPECT_TRUE(ZxDir::make((root + "/a/b/c").c_str(), 0777));
  EXPECT_TRUE(isdir(root + "/a"));
  EXPECT_TRUE(isdir(root + "/a/b"));
  EXPECT_TRUE(isdir(root + "/a/b/c"));
  // The umask narrows the mode; the existing root keeps its own.
  EXPECT_EQ(modeOf(root + "/a/b/c"), 0755u);
  EXPECT_EQ(modeOf(root), 0711u);
  // Doubled and back slashes are separators; existing levels are fine.
  EXPECT_TRUE(ZxDir::make((root + "//a\\b/d/").c_str(), 0700));
  EXPECT_EQ(modeOf(root + "/a/b/d"), 0700u);
  // A path that names no level at all is reported as a failure.
  EXPECT_FALSE(ZxDir::make("", 0777));
  EXPECT_FALSE(ZxDir::make("///", 0777));
}

TEST(ZxDir, MakePathReportsALevelThatCannotBeMade) {
  ZxTempDir tmp;
  put(tmp / "file", "x");
  EXPECT_FALSE(ZxDir::make((tmp / "file/sub").c_str(), 0777));
  EXPECT_FALSE(isdir(tmp / "file/sub"));
}

TEST(ZxDir, MakeOneHonoursModeAndLeavesExistingAlone) {
  ZxTempDir tmp;
  Umask um(027);
  std::string p = tmp / "one";
  ZxDir d(p.c_str());
  // The member make() creates a single level. The umask 027 turns the requested 0777 into 0750.
  EXPECT_TRUE(d.make(0777));
  EXPECT_EQ(modeOf(p), 0750u);
  ASSERT_EQ(chmod(p.c_str(), 0700), 0);
  // Unlike the static make(), this one returns false when the directory already exists, and also
  // when the parent is missing.
  EXPECT_FALSE(d.make(0777));
  EXPECT_EQ(modeOf(p), 0700u);  // not opened up
  EXPECT_FALSE(ZxDir((tmp / "x/y").c_str()).make(0777));
}

TEST(ZxDir, RemoveTakesTheTreeButNeverFollowsLinks) {
  ZxTempDir tmp;
  std::string outside = tmp / "outside";
  mkdir(outside.c_str(), 0755);
  put(outside + "/precious", "keep");
  std::string tree = tmp / "tree";
  ASSERT_TRUE(ZxDir::make((tree + "/a/b").c_str(), 0777));
  put(tree + "/top", "1");
  put(tree + "/a/b/deep", "2");
  // The links cover a directory, a file and a missing target. Each has to be removed as a link,
  // without touching what it points to.
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/a/link").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/precious").c_str(), (tree + "/flink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (tree + "/dangling").c_str()), 0);
  // Opening a FIFO can block until the other end is opened, so it also shows that removal does not
  // wait on one.
  ASSERT_EQ(mkfifo((tree + "/a/fifo").c_str(), 0600), 0);

  ZxDir d(tree.c_str());
  EXPECT_TRUE(d.remove());
  struct stat st;
  // lstat() would also find a leftover link, which stat() could miss if its target were gone.
  EXPECT_NE(lstat(tree.c_str(), &st), 0);
  EXPECT_TRUE(ZxFile::exists((outside + "/precious").c_str()));
  EXPECT_TRUE(isdir(outside));
}

TEST(ZxDir, RemoveDoesNotFollowALinkSwappedInAfterListing) {
  ZxTempDir tmp;
  std::string outside = tmp / "outside";
  mkdir(outside.c_str(), 0755);
  put(outside + "/precious", "keep");
  std::string tree = tmp / "tree";
  ASSERT_TRUE(ZxDir::make((tree + "/a").c_str(), 0777));
  ZxDir d(tree.c_str());  // lists "a" as a directory
  // From here the stored listing still calls this entry a directory although it is now a link. The
  // link has to go and the folder behind it has to keep its file.
  ASSERT_EQ(rmdir((tree + "/a").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/a").c_str()), 0);
  EXPECT_TRUE(d.remove());
  EXPECT_TRUE(ZxFile::exists((outside + "/precious").c_str()));
}

TEST(ZxDir, RemoveOfAMissingDirectoryIsDone) {
  ZxTempDir tmp;
  ZxDir d((tmp / "missing").c_str());
  EXPECT_TRUE(d.remove());
}

TEST(ZxDir, RemoveReportsADirectoryThatStays) {
  ZxTempDir tmp;
  std::string tree = tmp / "tree";
  mkdir(tree.c_str(), 0755);
  ZxDir d(tree.c_str());
  put(tree + "/late", "x");  // not in the listing read at construction
  // The late file is not in the snapshot and is not deleted, so the folder is not empty and the
  // system refuses to remove it.
  EXPECT_FALSE(d.remove());
  EXPECT_TRUE(isdir(tree));
}

TEST(ZxDir, SizeAddsFilesAndSubdirectoriesButNotLinks) {
  ZxTempDir tmp;
  std::string outside = tmp / "outside";
  mkdir(outside.c_str(), 0755);
  put(outside + "/big", std::string(5000, 'x'));
  std::string tree = tmp / "tree";
  ASSERT_TRUE(ZxDir::make((tree + "/sub").c_str(), 0777));
  put(tree + "/a", std::string(100, 'a'));
  put(tree + "/sub/b", std::string(20, 'b'));
  ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);
  // How large a directory entry itself is depends on the file system, so it is read instead of
  // assumed. The total is 100 + 20 for the files plus the entry for sub; the starting folder's own
  // entry is not counted, which is why an empty one gives 0.
  struct stat sub;
  ASSERT_EQ(lstat((tree + "/sub").c_str(), &sub), 0);
  EXPECT_EQ(ZxDir::size(tree.c_str()), 120 + sub.st_size);
  EXPECT_EQ(ZxDir::size((tmp / "missing").c_str()), 0);
  mkdir((tmp / "empty").c_str(), 0755);
  EXPECT_EQ(ZxDir::size((tmp / "empty").c_str()), 0);
}

TEST(ZxDir, KindTests) {
  ZxTempDir tmp;
  put(tmp / "f", "x");
  mkdir((tmp / "d").c_str(), 0777);
  // The umask may have narrowed the mode given to mkdir(), so the full permissions are set
  // separately.
  chmod((tmp / "d").c_str(), 0777);
  symlink((tmp / "d").c_str(), (tmp / "ld").c_str());
  symlink((tmp / "f").c_str(), (tmp / "lf").c_str());
  struct Case {
    const char* name;
    bool dir, file, link, full;
  } cases[] = {
      {"f", false, true, false, false},     {"d", true, false, false, true},
      {"ld", true, false, true, true},      {"lf", false, true, true, false},
      {"none", false, false, false, false},
  };
  // The link to a directory counts as both directory and link, because only islink() examines the
  // link itself. The files have no execute permission, so they never count as fully accessible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZxString p((tmp / c.name).c_str());
    EXPECT_EQ(ZxDir::isdir(p), c.dir);
    EXPECT_EQ(ZxDir::isfile(p), c.file);
    EXPECT_EQ(ZxDir::islink(p), c.link);
    EXPECT_EQ(ZxDir::fullaccess(p), c.full);
  }
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // The call is expected to leave the process's working directory as it was.
  ZxDir::chdir(tmp.path().c_str());
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}
