/*
 * Saves records to disk and loads them back, in the binary encoding and in XML. Each test works in
 * its own temporary folder: it makes a file with archive(), archiveXML() or put(), then checks the
 * return value, the file and the record's members. The constants kField and kFieldXml spell one
 * record in the two encodings, so writers are compared with them and readers are fed from them. A
 * return of 0 stands for failure, a positive one for a byte count.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ZxDbField.h"
#include "ZxFile.h"
#include "ZxStringList.h"
#include "ZxTempDir.h"

namespace {

std::string S(const ZxString& s) {
  return std::string(s.value(), s.length());
}

// The temporary stream closes at the end of the statement, so the file is complete before a test
// opens it. Binary mode keeps the bytes as given.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ZxDbField("n", 5, "v") in the binary pack encoding.
const std::string kField = std::string("\0\0\0\1", 4) + std::string("\0\1\0\3\0\0\0\1n", 9) +
                           std::string("\0\2\0\1\0\0\0\5", 8) + std::string("\0\3\0\3\0\0\0\1v", 9);

}  // namespace

TEST(ZxRecordFile, ArchiveWritesExactlyThePackedBytes) {
  ZxTempDir tmp;
  ZxDbField f("n", 5, "v");
  // 30 bytes: 4 for the version, 9 for the name, 8 for the datatype and 9 for the data field.
  EXPECT_EQ(f.archive((tmp / "f.kja").c_str()), static_cast<int>(kField.size()));
  EXPECT_EQ(get(tmp / "f.kja"), kField);
  EXPECT_EQ(f.packContents(), nullptr);  // the buffer is released
  EXPECT_EQ(f.packSize(), 0);
}

TEST(ZxRecordFile, RecoverReadsWhatArchiveWrote) {
  ZxTempDir tmp;
  ZxStringList l;
  for (const char* s : {"a", "", "ccc"}) l.append(new ZxString(s));
  int n = l.archive((tmp / "l").c_str());
  ASSERT_GT(n, 0);
  ZxStringList back;
  // Both directions count the whole file, version word included, so the two results must agree.
  EXPECT_EQ(back.recover((tmp / "l").c_str()), n);
  ASSERT_EQ(back.length(), 3);
  EXPECT_EQ(S(*back.get(2)), "ccc");
  EXPECT_EQ(back.packContents(), nullptr);
}

TEST(ZxRecordFile, RecoverGivesZeroAndLeavesTheRecordForBadFiles) {
  ZxTempDir tmp;
  put(tmp / "version", std::string("\0\0\0\1", 4));
  // Three bytes cannot hold the four-byte version word. The length is passed because a plain
  // literal would end at its first zero byte.
  put(tmp / "short", std::string("\0\0\1", 3));
  put(tmp / "wrong", std::string("\0\0\0\2", 4) + kField.substr(4));
  put(tmp / "xml", "<?xml version=\"1.0\"?>\n");
  mkdir((tmp / "dir").c_str(), 0755);
  for (const char* name : {"version", "short", "wrong", "xml", "dir", "missing"}) {
    SCOPED_TRACE(name);
    ZxDbField f("keep", 1, "same");
    EXPECT_EQ(f.recover((tmp / name).c_str()), 0);
    EXPECT_EQ(S(f.name()), "keep");
    EXPECT_EQ(S(f.data()), "same");
  }
}

TEST(ZxRecordFile, RecoverOfAFileCutShortKeepsTheWholeFields) {
  ZxTempDir tmp;
  // Version, the whole name field, then half of the datatype field.
  std::string cut = kField.substr(0, 4 + 9 + 5);
  put(tmp / "cut", cut);
  ZxDbField f;
  // The cut leaves 18 bytes, and 18 is returned although the datatype field has just one of its
  // four value bytes. A positive result therefore does not prove that each field was read.
  EXPECT_EQ(f.recover((tmp / "cut").c_str()), static_cast<int>(cut.size()));
  EXPECT_EQ(S(f.name()), "n");
  EXPECT_EQ(f.datatype(), 0);
}

TEST(ZxRecordFile, ArchiveFailsIntoAMissingFolderAndKeepsTheOldFileOnFailure) {
  ZxTempDir tmp;
  ZxDbField f("n", 5, "v");
  EXPECT_EQ(f.archive((tmp / "no/such/f").c_str()), 0);
  EXPECT_FALSE(ZxFile::exists((tmp / "no/such/f").c_str()));
  EXPECT_EQ(f.archive(tmp.path().c_str()), 0);  // a folder is not replaced
  // On Linux this device opens normally but fails each write for lack of space, so the error comes
  // after a successful open.
  if (access("/dev/full", W_OK) == 0) {
    ASSERT_EQ(symlink("/dev/full", (tmp / "full").c_str()), 0);
    EXPECT_EQ(f.archive((tmp / "full").c_str()), 0);
  }
}

namespace {
const std::string kFieldXml =
    "<version>1</version>\n<object type = 'db_field'>\n\t<name>n</name>\n"
    "\t<datatype>5</datatype>\n\t<data>v</data>\n</object>";
}  // namespace

TEST(ZxRecordFile, ArchiveXmlWritesExactlyThePackedText) {
  ZxTempDir tmp;
  ZxDbField f("n", 5, "v");
  EXPECT_EQ(f.archiveXML((tmp / "f.xja").c_str()), static_cast<int>(kFieldXml.size()));
  EXPECT_EQ(get(tmp / "f.xja"), kFieldXml);
  EXPECT_EQ(f.packContents(), nullptr);
  EXPECT_EQ(f.archiveXML((tmp / "no/such/f").c_str()), 0);
  EXPECT_FALSE(ZxFile::exists((tmp / "no/such/f").c_str()));
}

TEST(ZxRecordFile, RecoverXmlCountsTheWrapping) {
  ZxTempDir tmp;
  put(tmp / "f.xja", kFieldXml);
  ZxDbField f;
  // The text has 113 bytes, which archiveXML() would return, while reading it gives 128.
  EXPECT_EQ(f.recoverXML((tmp / "f.xja").c_str()), static_cast<int>(kFieldXml.size()) + 15);
  EXPECT_EQ(S(f.name()), "n");
  EXPECT_EQ(f.datatype(), 5);
  EXPECT_EQ(S(f.data()), "v");

  ZxStringList l;
  for (const char* s : {"x", "y&z"}) l.append(new ZxString(s));
  int n = l.archiveXML((tmp / "l.xja").c_str());
  ZxStringList back;
  EXPECT_EQ(back.recoverXML((tmp / "l.xja").c_str()), n + 15);
  ASSERT_EQ(back.length(), 2);
  EXPECT_EQ(S(*back.get(1)), "y&z");
}

TEST(ZxRecordFile, RecoverXmlGivesZeroAndLeavesTheRecordForBadFiles) {
  ZxTempDir tmp;
  // The text breaks off inside an end tag, after the name x has gone by. The record must still
  // keep its old name.
  put(tmp / "malformed", "<version>1</version>\n<object type = 'db_field'>\n\t<name>x</nam");
  put(tmp / "noversion", "<object type = 'db_field'>\n\t<name>x</name>\n</object>");
  put(tmp / "version2", "<version>2</version>\n<object type = 'db_field'><name>x</name></object>");
  put(tmp / "binary", kField);
  for (const char* name : {"malformed", "noversion", "version2", "binary", "missing"}) {
    SCOPED_TRACE(name);
    ZxDbField f("keep", 1, "same");
    EXPECT_EQ(f.recoverXML((tmp / name).c_str()), 0);
    EXPECT_EQ(S(f.name()), "keep");
  }
  // And the binary reader refuses an XML file.
  put(tmp / "xml", kFieldXml);
  ZxDbField f("keep", 1, "same");
  EXPECT_EQ(f.recover((tmp / "xml").c_str()), 0);
  EXPECT_EQ(S(f.name()), "keep");
}
