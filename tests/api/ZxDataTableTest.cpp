/*
 * Checks a table of text cells addressed by row and column label: counting, label lists, the byte
 * and XML encodings, and copying. A cell is stored under the joined key "row:column", while the
 * row and column labels are kept in hashes of their own, which is why storing and listing are
 * tested together. The encoding tests compare against bytes put together with the zxbytes helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZxDataTable.h"
#include "ZxDataTableList.h"
#include "ZxPayloadBytes.h"

using namespace zxbytes;

namespace {
// Keeps the list's order, so a test with several labels has to sort before it compares.
std::vector<std::string> names(const ZxStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.length(); ++i) out.push_back(text(*l.get(i)));
  return out;
}
}  // namespace

TEST(ZxDataTableCells, AddCountsAndRegistersLabelsOnce) {
  ZxDataTable t;
  for (int i = 0; i < 3; ++i) t.add("farm", "done", 1);
  EXPECT_EQ(text(t.data("farm", "done")), "3");
  ZxStringList rows, cols;
  t.rowlabels(rows);
  t.collabels(cols);
  EXPECT_EQ(names(rows), std::vector<std::string>{"farm"});
  EXPECT_EQ(names(cols), std::vector<std::string>{"done"});
}

TEST(ZxDataTableCells, AddReadsTheTextsIntegerValue) {
  // Only a leading number counts: "12abc" plus 3 gives 15, and "abc" counts as 0, so adding 2
  // gives 2.
  struct Case {
    const char* cell;
    int n;
    const char* expect;
  } cases[] = {{"12abc", 3, "15"}, {"abc", 2, "2"}, {"-4", 1, "-3"}, {"", -1, "-1"}};
  for (const Case& c : cases) {
    ZxDataTable t;
    // The case with empty text stores nothing, so add starts from a missing cell, which counts as
    // 0.
    if (*c.cell) t.data("r", "c", c.cell);
    t.add("r", "c", c.n);
    EXPECT_EQ(text(t.data("r", "c")), c.expect) << c.cell;
  }
}

TEST(ZxDataTableCells, MissingCellIsEmptyAndAddsNoLabel) {
  ZxDataTable t;
  // Looking up a cell must not create it, or the row list below would grow.
  EXPECT_EQ(text(t.data("nowhere", "none")), "");
  ZxStringList rows;
  t.rowlabels(rows);
  EXPECT_EQ(rows.length(), 0);
}

TEST(ZxDataTableCells, RowWithColonSharesTheJoinedKey) {
  ZxDataTable t;
  t.data("a:b", "c", "first");
  // Both pairs join to "a:b:c", so they name one cell. Labels are registered only when a key is
  // new, so row "a" never appears.
  EXPECT_EQ(text(t.data("a", "b:c")), "first");
  t.data("a", "b:c", "second");  // same key: replaces, registers no new labels
  EXPECT_EQ(text(t.data("a:b", "c")), "second");
  ZxStringList rows;
  t.rowlabels(rows);
  EXPECT_EQ(names(rows), std::vector<std::string>{"a:b"});
}

TEST(ZxDataTableCells, LabelsAppendToWhatTheListHolds) {
  ZxDataTable t;
  t.data("r1", "c", "x");
  t.data("r2", "c", "y");
  ZxStringList rows;
  rows.append(new ZxString("kept"));
  t.rowlabels(rows);
  ASSERT_EQ(rows.length(), 3);
  EXPECT_EQ(text(*rows.get(0)), "kept");
  std::vector<std::string> got = names(rows);
  // The entry already in the list must stay first, while the order of the new labels is left open.
  std::sort(got.begin() + 1, got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"kept", "r1", "r2"}));
}

TEST(ZxDataTableEncoding, HandWrittenBytesColumnsFirst) {
  ZxDataTable t;
  t.title("q");
  t.data("r", "c", "v");
  // Each one-entry string hash: count, key at tag 10, value at tag 30.
  auto hash1 = [](const std::string& k, const std::string& v) {
    // Drops the four bytes of nested's own field head, because each hash gets a head with its own
    // tag below.
    return nested(0, 56, i32(1, 1) + str(10, k) + str(30, v)).substr(4);
  };
  // Tags 1, 3, 4 and 7 hold column labels, row labels, cells and title. The label hashes map a
  // label to itself.
  std::string expect = kVersion + head(1, 4) + hash1("c", "c") + head(3, 4) + hash1("r", "r") +
                       head(4, 4) + hash1("r:c", "v") + str(7, "q");
  EXPECT_EQ(packed(t), expect);

  ZxDataTable back;
  ASSERT_EQ(unpack(back, expect), ZxPack::kDecoded);
  EXPECT_EQ(text(back.data("r", "c")), "v");
  EXPECT_EQ(text(back.title()), "q");
}

TEST(ZxDataTableEncoding, XmlRoundTripAndElementOrder) {
  ZxDataTable t;
  t.title("Queue");
  t.add("ana", "running", 4);
  t.add("ben", "waiting", 2);
  std::string x = xml(t);
  size_t c = x.find("<col_labels>"), r = x.find("<row_labels>"), d = x.find("<data>"),
         ti = x.find("<title>Queue</title>");
  // A missing element gives npos, the largest value. Once the title is known to be found, the
  // chain of comparisons fails if any of the others is absent.
  ASSERT_NE(ti, std::string::npos);
  EXPECT_LT(c, r);
  EXPECT_LT(r, d);
  EXPECT_LT(d, ti);
  ZxDataTable back;
  ASSERT_EQ(unpackXML(back, x), 0);
  EXPECT_EQ(text(back.data("ana", "running")), "4");
  EXPECT_EQ(text(back.data("ben", "waiting")), "2");
  EXPECT_EQ(text(back.title()), "Queue");
}

TEST(ZxDataTableCopy, CopyIsDeep) {
  ZxDataTable a;
  a.data("r", "c", "1");
  a.title("t");
  ZxDataTable b(a);
  // Changed only after b was made, so a shared cell would show up as "2" in b.
  a.data("r", "c", "2");
  EXPECT_EQ(text(b.data("r", "c")), "1");
  EXPECT_EQ(text(b.title()), "t");
  ZxDataTableList l;
  // This copy is taken after the change, so the list carries "2" through its round trip.
  l.append(new ZxDataTable(a));
  ZxDataTableList back;
  ASSERT_EQ(unpack(back, packed(l)), ZxPack::kDecoded);
  ASSERT_EQ(back.length(), 1);
  EXPECT_EQ(text(back.get(0)->data("r", "c")), "2");
}
