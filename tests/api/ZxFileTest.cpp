/*
 * Checks file operations against a real file system: every fixture test gets its own temporary
 * folder holding a ten-byte file, acts through ZxFile, and then looks at the result with plain
 * streams and stat calls, so that a fault in ZxFile cannot hide itself. Later tests cover path
 * splitting, unique temporary names, and ZxFile as a record that loads a file and travels as
 * packed bytes or XML. The unique-name tests depend on a counter shared across calls in the
 * process, so no other caller may take a name between their steps.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZxFile.h"
#include "ZxFileList.h"
#include "ZxTempDir.h"

namespace {

// Copies by length, so zero bytes inside the data take part in the comparison.
std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}

void put(const std::string& path, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // caller reads the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened also gives an empty string, so an empty result alone does not prove
// that the file exists.
std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ZxFileOps : public ::testing::Test {
 protected:
  ZxTempDir tmp;
  std::string ten;  // 0 1 2 ... 8 then 0xFF
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    // The explicit length is needed because the first byte is zero; without it the string would be
    // empty.
    ten = std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\xFF", 10);
    put(tmp / "ten", ten);
  }
};

}  // namespace

TEST_F(ZxFileOps, ExistsOnlyForRegularFilesFollowingLinks) {
  ASSERT_EQ(symlink((tmp / "ten").c_str(), (tmp / "link").c_str()), 0);
  // The target "gone" is never created, so following this link leads nowhere.
  ASSERT_EQ(symlink((tmp / "gone").c_str(), (tmp / "dangling").c_str()), 0);
  EXPECT_TRUE(ZxFile::exists((tmp / "ten").c_str()));
  EXPECT_TRUE(ZxFile::exists((tmp / "link").c_str()));
  EXPECT_FALSE(ZxFile::exists(tmp.path().c_str()));
  EXPECT_FALSE(ZxFile::exists((tmp / "dangling").c_str()));
  EXPECT_FALSE(ZxFile::exists((tmp / "missing").c_str()));
  EXPECT_EQ(ZxFile::size((tmp / "ten").c_str()), 10);
  EXPECT_EQ(ZxFile::size((tmp / "missing").c_str()), 0);
  EXPECT_GT(ZxFile::modified((tmp / "ten").c_str()), 0);
  EXPECT_EQ(ZxFile::modified((tmp / "missing").c_str()), 0);
}

TEST_F(ZxFileOps, LoadReadsEveryByteOfRegularFilesOnly) {
  EXPECT_EQ(S(ZxFile::load((tmp / "ten").c_str())), ten);
  EXPECT_EQ(ZxFile::load((tmp / "missing").c_str()).length(), 0);
  EXPECT_EQ(ZxFile::load(tmp.path().c_str()).length(), 0);
  // Nobody opens the other end of this fifo, so a plain blocking open for reading would hang the
  // test here.
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ZxFile::load((tmp / "fifo").c_str()).length(), 0);  // and does not block
  std::string big(200000, 'x');
  // Scattered byte values, zero among them, make a lost, repeated or swapped block visible, which
  // a run of equal letters would hide.
  for (size_t i = 0; i < big.size(); i += 777) big[i] = static_cast<char>(i);
  put(tmp / "big", big);
  EXPECT_EQ(S(ZxFile::load((tmp / "big").c_str())), big);
}

// A negative position counts from the end: -4 in ten bytes starts at 6, and -40 is held at the
// start. A count of -1 reads to the end. The result is the position to continue from, or -1 once
// the end was met: {-4, 2} stops at 6 + 2 = 8, while {8, 5} gets only two bytes and gives -1. A
// count of 0 reads nothing and returns the position even beyond the end.
TEST_F(ZxFileOps, LoadposTakesByteRanges) {
  struct Case {
    int pos;
    int count;
    std::string bytes;
    int result;
  } cases[] = {
      {2, 3, ten.substr(2, 3), 5},
      {2, -1, ten.substr(2), -1},
      {-4, -1, ten.substr(6), -1},
      {-4, 2, ten.substr(6, 2), 8},
      {-40, -1, ten, -1},
      {-10, -1, ten, -1},
      {20, 0, "", 20},
      {20, 5, "", -1},
      {0, 10, ten, 10},  // the count is reached before the end is seen
      {10, 1, "", -1},
      {8, 5, ten.substr(8), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos) + "," + std::to_string(c.count));
    // Text already in the output must survive, since loadpos appends to it rather than replacing
    // it.
    ZxString out("pre");
    EXPECT_EQ(ZxFile::loadpos((tmp / "ten").c_str(), c.pos, c.count, out), c.result);
    EXPECT_EQ(S(out), "pre" + c.bytes);
  }
  ZxString out("pre");
  EXPECT_EQ(ZxFile::loadpos((tmp / "missing").c_str(), 0, out), -1);
  EXPECT_EQ(ZxFile::loadpos(tmp.path().c_str(), 0, out), -1);
  EXPECT_EQ(S(out), "pre");
}

TEST_F(ZxFileOps, LoadposPagesThroughAFile) {
  ZxString all;
  int pos = 0;
  // The positions run 0, 4, 8, -1: the third call asks for four bytes, gets the last two and meets
  // the end. The call limit keeps a position that never reaches -1 from looping forever.
  int calls = 0;
  while (pos != -1 && ++calls < 10) pos = ZxFile::loadpos((tmp / "ten").c_str(), pos, 4, all);
  EXPECT_EQ(S(all), ten);
  EXPECT_EQ(calls, 3);
}

TEST_F(ZxFileOps, SaveReplacesTheWholeFile) {
  std::string p = tmp / "out";
  EXPECT_TRUE(ZxFile::save(p.c_str(), ZxString(ten.data(), 10)));
  EXPECT_EQ(get(p), ten);
  EXPECT_TRUE(ZxFile::save(p.c_str(), "ab"));
  EXPECT_EQ(get(p), "ab");
  EXPECT_TRUE(ZxFile::save(p.c_str(), ""));
  EXPECT_EQ(get(p), "");
  // Needed after the empty save, because get() would return the same empty string for a file that
  // was removed.
  EXPECT_TRUE(ZxFile::exists(p.c_str()));
  // No temporary file is left beside it.
  int names = 0;
  // The two names expected are "ten" from SetUp and "out"; a leftover temporary would make three.
  for (auto& e : std::filesystem::directory_iterator(tmp.path())) names += e.path() != "" ? 1 : 0;
  EXPECT_EQ(names, 2);
}

TEST_F(ZxFileOps, SaveReportsFailureAndCreatesNothing) {
  std::string p = tmp / "no/such/dir/file";
  EXPECT_FALSE(ZxFile::save(p.c_str(), "x"));
  EXPECT_FALSE(ZxFile::exists(p.c_str()));
  EXPECT_FALSE(ZxFile::save(tmp.path().c_str(), "x"));  // a directory
  EXPECT_FALSE(ZxFile::save("", "x"));
}

TEST_F(ZxFileOps, SaveReportsAFullDevice) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // Writes to /dev/full fail with "no space left", so this reaches the write error without filling
  // a disk. The link also makes save follow it to something that is not a regular file.
  ASSERT_EQ(symlink("/dev/full", (tmp / "full").c_str()), 0);
  EXPECT_FALSE(ZxFile::save((tmp / "full").c_str(), "bytes that cannot be written"));
  EXPECT_FALSE(ZxFile::append((tmp / "full").c_str(), "bytes"));
}

TEST_F(ZxFileOps, SaveModeBoundsNewAndReplacedFiles) {
  // Fixes the mask so the modes below do not depend on the environment; it belongs to the whole
  // process and is therefore put back before the checks.
  const mode_t old = umask(022);
  std::string fresh = tmp / "fresh", wide = tmp / "wide";
  EXPECT_TRUE(ZxFile::save(fresh.c_str(), "secret", 6, 0600));
  put(wide, "old");
  // Starts wider than the requested 0600, so keeping the old file's mode would fail the test.
  chmod(wide.c_str(), 0644);
  EXPECT_TRUE(ZxFile::save(wide.c_str(), "secret", 6, 0600));
  // A folder we may not create in: the file is written in place and still narrowed.
  std::string lockedDir = tmp / "locked", inPlace = lockedDir + "/f";
  mkdir(lockedDir.c_str(), 0755);
  put(inPlace, "old");
  chmod(inPlace.c_str(), 0664);
  // Without write permission on the folder no temporary can be created beside the file, while the
  // file itself stays writable to its owner.
  chmod(lockedDir.c_str(), 0555);
  EXPECT_TRUE(ZxFile::save(inPlace.c_str(), "secret", 6, 0600));
  // Deleting the file later needs write permission on its folder, so this has to be restored.
  chmod(lockedDir.c_str(), 0755);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(wide.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(get(wide), "secret");
  // The mask 0177 covers owner execute and all group and other bits. The starting mode 0664 has
  // 064 of them set, so a zero shows that the mode was narrowed.
  ASSERT_EQ(stat(inPlace.c_str(), &st), 0);
  EXPECT_EQ(get(inPlace), "secret");
  // Root may create in the locked folder, so only the bound is certain there.
  EXPECT_EQ(st.st_mode & 0177, 0u);
}

TEST_F(ZxFileOps, SaveKeepsModeAndWritesThroughLinks) {
  std::string p = tmp / "conf";
  put(p, "old");
  // 0640 is neither 0600 nor the common default 0644, so a replacement file that did not take over
  // the old mode would show.
  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  ASSERT_EQ(symlink(p.c_str(), (tmp / "alias").c_str()), 0);
  EXPECT_TRUE(ZxFile::save((tmp / "alias").c_str(), "new"));
  EXPECT_EQ(get(p), "new");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell whether save had
  // replaced the link with a regular file.
  ASSERT_EQ(lstat((tmp / "alias").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ZxFileOps, AppendAddsEveryByte) {
  std::string p = tmp / "log";
  // The file does not exist yet, so the first append also has to create it. The length of 3
  // carries the zero byte along.
  EXPECT_TRUE(ZxFile::append(p.c_str(), ZxString("a\0b", 3)));
  EXPECT_TRUE(ZxFile::append(p.c_str(), "c"));
  EXPECT_EQ(get(p), std::string("a\0bc", 4));
  EXPECT_FALSE(ZxFile::append((tmp / "no/dir").c_str(), "c"));
}

TEST_F(ZxFileOps, TouchCreatesOrStamps) {
  std::string p = tmp / "new";
  EXPECT_TRUE(ZxFile::touch(p.c_str()));
  EXPECT_TRUE(ZxFile::exists(p.c_str()));
  EXPECT_EQ(ZxFile::size(p.c_str()), 0);
  struct timespec old[2] = {{1000, 0}, {1000, 0}};
  // Sets both times to 1000 seconds after the epoch, so any stamp from the present is clearly
  // later and the test needs no sleep.
  ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "ten").c_str(), old, 0), 0);
  EXPECT_TRUE(ZxFile::touch((tmp / "ten").c_str()));
  EXPECT_GT(ZxFile::modified((tmp / "ten").c_str()), 1000);
  EXPECT_EQ(get(tmp / "ten"), ten);
  EXPECT_FALSE(ZxFile::touch((tmp / "no/dir/file").c_str()));
}

TEST_F(ZxFileOps, WritableRemoveChmod) {
  std::string p = tmp / "w";
  // Asking whether a missing path is writable leaves an empty file behind, which the steps below
  // then use.
  EXPECT_TRUE(ZxFile::writable(p.c_str()));
  EXPECT_TRUE(ZxFile::exists(p.c_str()));  // the test creates it
  EXPECT_TRUE(ZxFile::chmod(p.c_str(), 0600));
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Giving a file to its present owner and group needs no special rights, so this also passes for
  // ordinary users.
  EXPECT_TRUE(ZxFile::chown(p.c_str(), getuid(), getgid()));
  EXPECT_TRUE(ZxFile::remove(p.c_str()));
  EXPECT_FALSE(ZxFile::remove(p.c_str()));
  EXPECT_FALSE(ZxFile::chmod(p.c_str(), 0600));
  EXPECT_FALSE(ZxFile::hidden(p.c_str()));
  EXPECT_FALSE(ZxFile::clearhidden(p.c_str()));
}

// The split is at the last slash, which belongs to neither part. A trailing slash therefore gives
// an empty file name, and "/c.txt" gives the same empty folder as "c.txt", so the two parts alone
// cannot tell the root from a relative path.
TEST(ZxFile, NamesOfPaths) {
  struct Case {
    const char* path;
    const char* file;
    const char* dir;
  } cases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b"},
      {"/c.txt", "c.txt", ""},
      {"/a/b/", "", "/a/b"},
      {"c.txt", "c.txt", ""},
      {"", "", ""},
      {"a/b", "b", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(S(ZxFile::filename(c.path)), c.file);
    EXPECT_EQ(S(ZxFile::dirbase(c.path)), c.dir);
  }
}

TEST(ZxFile, UniqueNamesDifferOnlyInTheCounter) {
  std::string pre = "kiln" + std::to_string(getpid()) + "u";
  std::string a = S(ZxFile::uniquefile()), b = S(ZxFile::uniquefile());
  ASSERT_EQ(a.rfind(pre, 0), 0u);
  ASSERT_EQ(b.rfind(pre, 0), 0u);
  // stoi stops at the dot of ".tmp", so only the counter digits after the prefix are read.
  int na = std::stoi(a.substr(pre.size())), nb = std::stoi(b.substr(pre.size()));
  EXPECT_EQ(nb, na + 1);
  EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
}

TEST(ZxFile, UniqueFilesAreCreatedExclusively) {
  ZxTempDir tmp;
  // Plant links at the next names: creation must skip them, never write through them.
  std::string victim = tmp / "victim";
  put(victim, "keep");
  std::string pre = "kiln" + std::to_string(getpid()) + "u";
  std::string next = S(ZxFile::uniquefile());
  // Taking a name uses up one counter value, so the next creation will try n. The links cover n to
  // n + 2, which leaves n + 3 as the first free name.
  int n = std::stoi(next.substr(pre.size())) + 1;
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(symlink(victim.c_str(), (tmp / (pre + std::to_string(n + k) + ".tmp")).c_str()), 0);
  std::string made = S(ZxFile::uniquefile(tmp.path().c_str()));
  EXPECT_EQ(made, tmp / (pre + std::to_string(n + 3) + ".tmp"));
  struct stat st;
  // With lstat a planted link would be reported as a link, so the regular-file check proves that a
  // new file was made.
  ASSERT_EQ(lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(get(victim), "keep");
  // When no file can be created the result is an empty name, which callers have to check for.
  EXPECT_EQ(ZxFile::uniquefile((tmp / "missing").c_str()).length(), 0);
}

TEST(ZxFile, RecordReadsAFile) {
  ZxTempDir tmp;
  put(tmp / "f.bin", std::string("x\0y", 3));
  ZxFile f((tmp / "f.bin").c_str());
  EXPECT_EQ(S(f.name()), "f.bin");
  EXPECT_EQ(S(f.source()), tmp / "f.bin");
  EXPECT_EQ(S(f.data()), std::string("x\0y", 3));
  // A failed read keeps the earlier name, source and data, so the copy written below still has the
  // first file's bytes.
  f.read((tmp / "missing").c_str());  // unchanged
  EXPECT_EQ(S(f.name()), "f.bin");
  EXPECT_TRUE(f.write((tmp / "copy").c_str()));
  EXPECT_EQ(get(tmp / "copy"), std::string("x\0y", 3));
  // A folder cannot be loaded, and the record stays as empty as a default one.
  ZxFile empty(tmp.path().c_str());
  EXPECT_EQ(empty.name().length(), 0);
  EXPECT_EQ(empty.type(), 105);
  EXPECT_EQ(S(empty.typeXML()), "file");
}

TEST(ZxFile, PacksNameSourceDataUnderTags0_2_1) {
  ZxTempDir tmp;
  put(tmp / "f", "D");
  ZxFile f((tmp / "f").c_str());
  ASSERT_TRUE(f.pack());
  std::string src = tmp / "f";
  // After the four-byte version, each field is a two-byte tag, the two-byte type code 3, a
  // four-byte length and the text. The tags go out in the order 0, 2, 1, not sorted. Lengths are
  // given because the literals contain zero bytes, and the source length is written as one byte,
  // which holds only for paths under 256 bytes.
  std::string want = std::string("\0\0\0\1", 4) + std::string("\0\0\0\3\0\0\0\1f", 9) +
                     std::string("\0\2\0\3\0\0\0", 7) + char(src.size()) + src +
                     std::string("\0\1\0\3\0\0\0\1D", 9);
  EXPECT_EQ(std::string(f.packContents(), f.packSize()), want);
  ZxFile back;
  ASSERT_EQ(back.unpack(want.data(), static_cast<int>(want.size())), 0);
  EXPECT_EQ(S(back.name()), "f");
  EXPECT_EQ(S(back.source()), src);
  EXPECT_EQ(S(back.data()), "D");
}

TEST(ZxFile, ListOfFilesPacksItsRecords) {
  ZxFileList l;
  ZxTempDir tmp;
  put(tmp / "a", "1");
  l.append(new ZxFile((tmp / "a").c_str()));
  // A record with nothing loaded must still take its place in the list, hence the length of 2
  // after unpacking.
  l.append(new ZxFile);
  ASSERT_TRUE(l.pack());
  ZxFileList back;
  ASSERT_EQ(back.unpack(l.packContents(), l.packSize()), 0);
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(S(back.get(0)->data()), "1");
  EXPECT_EQ(back.type(), 119);
  EXPECT_EQ(S(back.typeXML()), "file_list");
}

TEST(ZxFile, XmlElementsNameSourceData) {
  ZxTempDir tmp;
  put(tmp / "f", "a\"b");
  ZxFile f((tmp / "f").c_str());
  ASSERT_TRUE(f.packXML());
  const std::string want = "<version>1</version>\n<object type = 'file'>\n\t<name>f</name>\n" +
                           ("\t<source>" + (tmp / "f") + "</source>\n") +
                           "\t<data>a&quot;b</data>\n</object>";
  EXPECT_EQ(std::string(f.packContents(), f.packSize()), want);
  // The packed text has two elements side by side, version and object, so a single enclosing
  // element is added before it is parsed.
  std::string doc = "<pack>" + want + "</pack>";
  ZxFile back;
  ASSERT_EQ(back.unpackXML(doc.data(), static_cast<int>(doc.size())), 0);
  EXPECT_EQ(S(back.name()), "f");
  EXPECT_EQ(S(back.source()), tmp / "f");
  EXPECT_EQ(S(back.data()), "a\"b");
}
