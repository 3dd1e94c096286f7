/*
 * Exercises integer ranges written as text such as 1-10x3: reading them, ordering them, printing
 * them compactly, cutting them into chunks and expanding names with brackets. Tables of inputs and
 * results fix the grammar, and a test with random sets checks that printing and chunking lose or
 * repeat no value. Several calls that look like queries, such as value() and chunk(), sort the
 * range and drop its duplicates, so the order of calls matters in these tests. Limits on length
 * keep a short text from expanding into billions of values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "ZxRange.h"

namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;

Ints values(const ZxRange& r) {
  Ints out;
  for (int i = 0; i < r.length(); ++i) out.push_back(r.get(i));
  return out;
}

// Both ends are included, and a above b gives an empty list. b must stay below INT_MAX, because i
// has to step past it to end the loop.
Ints span(int a, int b) {
  Ints out;
  for (int i = a; i <= b; ++i) out.push_back(i);
  return out;
}

Strings items(const ZxStringList& l) {
  Strings out;
  for (int i = 0; i < l.length(); ++i) out.emplace_back(l.get(i)->value(), l.get(i)->length());
  return out;
}

}  // namespace

// x keeps the values a step apart and X keeps those that x would drop: 1-10x3 gives 1, 4, 7, 10
// and 1-10X3 gives 2, 3, 5, 6, 8, 9. So X1 leaves nothing. Step 0 counts as 1, and a negative step
// goes by its size, even for -2147483648, whose size does not fit an int.
TEST(ZxRangeRead, ValuesAndPadding) {
  struct Case {
    const char* text;
    Ints values;
    int padding;
  } cases[] = {
      {"1-10", span(1, 10), 1},
      {"10-1", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 2},
      {"1-10x3", {1, 4, 7, 10}, 1},
      {"10-1x3", {10, 7, 4, 1}, 2},
      {"1-10X3", {2, 3, 5, 6, 8, 9}, 1},
      {"1-10x0", span(1, 10), 1},
      {"1-10x-2", {1, 3, 5, 7, 9}, 1},
      {" 7 , 9", {7, 9}, 1},
      {"5-5x3", {5}, 1},
      {"1-10X1", {}, 1},
      {"1-5X2", {2, 4}, 1},
      {"10-1X3", {9, 8, 6, 5, 3, 2}, 2},
      {"-5--1", {-5, -4, -3, -2, -1}, 1},
      {"-3-3", span(-3, 3), 1},
      {"0001-0010", span(1, 10), 4},
      {"  007", {7}, 3},
      {"-05", {-5}, 2},
      {"1,3,7,3", {1, 3, 7, 3}, 1},
      {"1 -\t3 x\n2", {1, 3}, 1},
      {"2147483645-2147483647", {2147483645, 2147483646, 2147483647}, 10},
      {"2147483640-2147483647x5", {2147483640, 2147483645}, 10},
      {"-2147483647--2147483648", {-2147483647, INT_MIN}, 10},
      {"1-5x2147483647", {1}, 1},
      {"1-5x-2147483648", {1}, 1},
      // where reading stops
      {"1-", {}, 1},
      {"1-5x", {}, 1},
      {"1,,2", {1}, 1},
      {"1 5", {1}, 1},
      {"1,2-", {1}, 1},
      {"1\r,2", {1}, 1},  // carriage return is no blank here
      {"abc", {}, 0},
      {"x1", {}, 0},
      {"- 1", {}, 0},
      {"2147483648", {}, 10},
      {"1,99999999999,3", {1}, 1},
  };
  for (const Case& c : cases) {
    // A malformed element adds nothing and ends the reading, but the elements before it stay:
    // "1,2-" keeps 1.
    ZxRange r(c.text);
    EXPECT_EQ(values(r), c.values) << c.text;
    // Padding is the digit count of a range's first number, without its sign: 0001-0010 gives 4,
    // 10-1 gives 2 and -05 gives 2.
    EXPECT_EQ(r.padding(), c.padding) << c.text;
  }
}

TEST(ZxRangeRead, AddAppendsParseReplacesPaddingStays) {
  ZxRange r("001-002");
  EXPECT_EQ(r.padding(), 3);
  r.add("7");
  r.add(-4);
  EXPECT_EQ(values(r), (Ints{1, 2, 7, -4}));
  EXPECT_EQ(r.padding(), 1);

  r.parse("05,06");
  EXPECT_EQ(values(r), (Ints{5, 6}));
  EXPECT_EQ(r.padding(), 2);
  // A text without numbers still empties the range, but it leaves the padding of the previous
  // parse.
  for (const char* t : {"", "  \t"}) {
    r.parse(t);
    EXPECT_EQ(r.length(), 0);
    EXPECT_EQ(r.padding(), 2) << "'" << t << "'";
  }
  r.add("3");
  r.clear();
  EXPECT_EQ(r.length(), 0);
  EXPECT_EQ(r.padding(), 1);
  EXPECT_EQ(r.type(), zxtype::ZxRange);
}

// Zero is also a legal value, as in -3-3, so a caller has to compare the index with length() to
// tell the two apart.
TEST(ZxRangeRead, GetOutsideReadsZero) {
  ZxRange r("4,5");
  EXPECT_EQ(r.get(-1), 0);
  EXPECT_EQ(r.get(2), 0);
  EXPECT_EQ(r.get(1), 5);
}

// From 2147483600 in steps of 7, the seventh value is 2147483642 and the next would pass INT_MAX.
// Downwards the seventh is -2147483642, and the next would pass INT_MIN.
TEST(ZxRangeRead, StepsNeverWrapAtTheIntegerEnds) {
  ZxRange up("2147483600-2147483647x7");
  ASSERT_GT(up.length(), 0);
  EXPECT_LE(up.get(up.length() - 1), INT_MAX);
  EXPECT_EQ(up.length(), 7);
  ZxRange down("-2147483600--2147483648x7");
  EXPECT_EQ(down.length(), 7);
  // A step that wrapped would turn up as a large positive number and fail this bound.
  for (int v : values(down)) EXPECT_LE(v, -2147483600);
}

TEST(ZxRangeBounds, HugeRangesAreRefusedWhole) {
  ZxRange r;
  // The size is checked before values are stored, so a refused element leaves nothing behind.
  EXPECT_FALSE(r.add("1-2000000000"));
  EXPECT_EQ(r.length(), 0);

  // The elements before the refused one stay; nothing after it is read.
  EXPECT_FALSE(r.add("1-3,-2147483648-2147483647,5"));
  EXPECT_EQ(values(r), (Ints{1, 2, 3}));

  ZxRange full;
  // The limit itself is still allowed; one value more is refused, whether it comes as a number or
  // as text.
  EXPECT_TRUE(full.add("1-" + ZxString(ZxRange::maxLength)));
  EXPECT_EQ(full.length(), ZxRange::maxLength);
  EXPECT_FALSE(full.add(1));
  EXPECT_FALSE(full.add("7"));
  EXPECT_EQ(full.length(), ZxRange::maxLength);

  ZxRange sparse;
  // X1000 drops one value in a thousand and would keep 1998000000, while x1000 keeps 2000000.
  EXPECT_FALSE(sparse.add("1-2000000000X1000"));  // X keeps almost every value
  EXPECT_TRUE(sparse.add("1-2000000000x1000"));
  EXPECT_EQ(sparse.length(), 2000000);
}

// has() asks whether the values of the text are all present. A text that yields no values, "abc"
// included, is therefore true even for an empty range.
TEST(ZxRangeQuery, Has) {
  ZxRange r("1-10,20");
  EXPECT_TRUE(r.has(20));
  EXPECT_FALSE(r.has(11));
  EXPECT_TRUE(r.has("2-4,20"));
  EXPECT_TRUE(r.has("1-10"));  // takes the sorted path
  EXPECT_FALSE(r.has("1-11"));
  EXPECT_FALSE(r.has("9,21"));
  EXPECT_TRUE(r.has(""));
  EXPECT_TRUE(r.has("abc"));
  EXPECT_TRUE(ZxRange().has(""));
  EXPECT_FALSE(ZxRange().has("3"));
}

TEST(ZxRangeOrder, SortReverseStripAndPartialSort) {
  ZxRange r("5,3,9,3,1");
  // Both bounds are positions and are included: 3, 9, 3 in the middle become 3, 3, 9 while the
  // ends stay.
  r._sort(1, 3);
  EXPECT_EQ(values(r), (Ints{5, 3, 3, 9, 1}));
  // Bounds outside the range are cut to its ends, so this sorts everything.
  r._sort(-5, 99);
  EXPECT_EQ(values(r), (Ints{1, 3, 3, 5, 9}));
  r.reverse();
  EXPECT_EQ(values(r), (Ints{9, 5, 3, 3, 1}));
  // Stripping sorts as well as removing duplicates, so the reversed order is lost.
  r._strip();
  EXPECT_EQ(values(r), (Ints{1, 3, 5, 9}));
  r.sort();
  EXPECT_EQ(values(r), (Ints{1, 3, 5, 9}));
}

// The first and last values come first, then the middles of ever smaller intervals, level by
// level. For 1-10 the middle of positions 0 and 9 is 4, value 5; then positions 2 and 6 give 3 and
// 7. Three values stay as they are.
TEST(ZxRangeOrder, Bisection) {
  struct Case {
    const char* text;
    Ints order;
  } cases[] = {
      {"1-10", {1, 10, 5, 3, 7, 2, 4, 6, 8, 9}},
      {"1-7", {1, 7, 4, 2, 5, 3, 6}},
      {"1-4", {1, 4, 2, 3}},
      {"3,1,2", {3, 1, 2}},
      {"10-1", {10, 1, 6, 8, 4, 9, 7, 5, 3, 2}},  // positions, not sorted values
      {"", {}},
  };
  for (const Case& c : cases) {
    ZxRange r(c.text);
    r.binary();
    EXPECT_EQ(values(r), c.order) << c.text;
  }
  // Every value exactly once on a larger range.
  ZxRange big("1-1000");
  big.binary();
  Ints v = values(big);
  std::sort(v.begin(), v.end());
  // Sorted, the result must equal the full span, which rules out both missing and repeated values.
  EXPECT_EQ(v, span(1, 1000));
}

// Runs of three or more evenly spaced values are joined from the left, and shorter ones stay
// single. In 1,2,3,4,6,8 the run 1-4 uses up the 4, so 6 and 8 are too few. Padding goes to the
// first number of a run alone: 0001-10. Three values reaching from end to end are joined if their
// gaps are equal and fit an int.
TEST(ZxRangeText, CompactForm) {
  struct Case {
    const char* text;
    const char* form;
  } cases[] = {
      {"1-10", "1-10"},
      {"1,2,3,5,7,9", "1-3,5-9x2"},
      {"1,3,5,6", "1-5x2,6"},
      {"3,1,2,2", "1-3"},
      {"1,2", "1,2"},
      {"0001-0010", "0001-10"},
      {"1,2,3,4,6,8", "1-4,6,8"},
      {"", ""},
      {"7", "7"},
      {"07,08", "7,8"},
      {"007,009,010", "7,9,10"},
      {"01,2,3,20", "01-3,20"},
      {"-05--1", "-5--1"},  // the sign counts toward the width
      {"-005--1", "-05--1"},
      {"-5--1", "-5--1"},
      {"10-1x3", "01-10x3"},
      {"1-100x10,5", "1,5,11-91x10"},
      {"-2147483648,0,2147483647", "-2147483648,0,2147483647"},
      {"-2147483647,0,2147483647", "-2147483647-2147483647x2147483647"},
  };
  for (const Case& c : cases) {
    ZxRange r(c.text);
    EXPECT_STREQ(r.value().value(), c.form) << c.text;
  }
  ZxRange r("5,1,5,3");
  // value() is called for its side effect: it leaves the range itself sorted and stripped.
  r.value();
  EXPECT_EQ(values(r), (Ints{1, 3, 5}));
}

TEST(ZxRangeText, CompactFormReadsBack) {
  for (const char* t : {"1-100x7,3,200-180", "-20-20x3,1000", "1,2,4,8,16,32,64"}) {
    ZxRange r(t);
    // This must run before the comparison, since it also sorts and strips r, the side that back is
    // compared with.
    const ZxString form = r.value();
    ZxRange back(form);
    back._strip();
    EXPECT_EQ(values(back), values(r)) << t << " -> " << form.value();
  }
}

TEST(ZxRangeText, CompactFormAndChunksCoverRandomSets) {
  // A fixed seed repeats the same 500 sets on each run. Up to 39 values between -20 and 39 make
  // empty sets and duplicates possible.
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    ZxRange r;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) r.add(static_cast<int>(rng() % 60) - 20);
    const int size = 1 + static_cast<int>(rng() % 6);
    // The reference is built from the untouched values, before value() and chunk() get to change
    // r.
    ZxRange stripped;
    for (int v : values(r)) stripped.add(v);
    stripped._strip();

    ZxRange back(r.value());
    back._strip();
    EXPECT_EQ(values(back), values(stripped)) << round;

    ZxStringList chunks;
    r.chunk(size, chunks);
    ZxRange joined;
    for (int i = 0; i < chunks.length(); ++i) {
      // A chunk is itself range text, so it is read back to count its values.
      ZxRange part(*chunks.get(i));
      EXPECT_LE(part.length(), size) << chunks.get(i)->value();
      for (int v : values(part)) joined.add(v);
    }
    EXPECT_EQ(values(joined), values(stripped)) << round;  // ascending, each value once
  }
}

// A chunk holds at most the given number of values and must be one evenly spaced run, so gaps can
// produce more chunks than the size suggests. Unlike value(), two values are joined: 1,10 becomes
// 1-10x9. Padding is dropped, and a size of zero or less gives no chunks.
TEST(ZxRangeChunks, Table) {
  struct Case {
    const char* text;
    int size;
    Strings chunks;
  } cases[] = {
      {"1-10", 3, {"1-3", "4-6", "7-9", "10"}},
      {"1-9", 3, {"1-3", "4-6", "7-9"}},
      {"1-9x2", 2, {"1-3x2", "5-7x2", "9"}},
      {"1,2,3,5,8,13", 10, {"1-3", "5", "8", "13"}},
      {"1,10", 5, {"1-10x9"}},
      {"1,2", 5, {"1-2"}},
      {"1,10", 1, {"1", "10"}},
      {"1-100", 25, {"1-25", "26-50", "51-75", "76-100"}},
      {"4", 3, {"4"}},
      {"001-005", 10, {"1-5"}},
      {"1-3", 1, {"1", "2", "3"}},
      {"1-10", 0, {}},
      {"1-10", -3, {}},
      {"", 5, {}},
      {"2147483645-2147483647", 2, {"2147483645-2147483646", "2147483647"}},
      {"1-5", INT_MAX, {"1-5"}},
  };
  for (const Case& c : cases) {
    ZxRange r(c.text);
    ZxStringList l;
    // The entry put in beforehand shows that chunk() appends to the caller's list and does not
    // clear it.
    l.append(new ZxString("kept"));
    r.chunk(c.size, l);
    Strings want{"kept"};
    want.insert(want.end(), c.chunks.begin(), c.chunks.end());
    EXPECT_EQ(items(l), want) << c.text << " / " << c.size;
  }
  ZxRange r("3,3,1,2");
  ZxStringList l;
  r.chunk(2, l);
  // Chunking sorts and strips the range it is called on.
  EXPECT_EQ(values(r), (Ints{1, 2, 3}));
}

// The chunk size is the number of values divided by the parts, rounded up: 10 in 3 parts gives
// chunks of 4, 4 and 2. Duplicates are counted before they are stripped, so fewer parts than
// requested can come back.
TEST(ZxRangeChunks, Partition) {
  struct Case {
    const char* text;
    int parts;
    Strings chunks;
  } cases[] = {
      {"1-10", 3, {"1-4", "5-8", "9-10"}},
      {"1-10", 4, {"1-3", "4-6", "7-9", "10"}},
      {"1-3", 5, {"1", "2", "3"}},
      {"1-10", 0, {}},
      {"1-10", -1, {}},
      {"1-4,1-4", 2, {"1-4"}},  // eight values counted: chunks of 4 after stripping
      {"1-4,1-4", 4, {"1-2", "3-4"}},
  };
  for (const Case& c : cases) {
    ZxRange r(c.text);
    ZxStringList l;
    r.partition(c.parts, l);
    EXPECT_EQ(items(l), c.chunks) << c.text << " / " << c.parts;
  }
}

// An x or a comma is fine after a number but not at the start. A carriage return is refused, just
// as reading stops at it.
TEST(ZxRangeStatic, IsRange) {
  for (const char* t : {"1", " 1 - 9 x 2", "1-10X3,5", "-5", "1\n2"})
    EXPECT_TRUE(ZxRange::isrange(t)) << t;
  for (const char* t : {"", "x1", "X1", ",1", "1a", "   ", "1\r", "node[1-3]"})
    EXPECT_FALSE(ZxRange::isrange(t)) << t;
}

// Describes the first element alone: "2-8,9-12" gives 2, 8, 1. A missing start reads 1, a missing
// end equals the start and a missing step is 1. The step is returned as written, so 0 and -2 are
// not adjusted as they are when values are read.
TEST(ZxRangeStatic, StartEndStep) {
  struct Case {
    const char* text;
    int start, end, step;
  } cases[] = {
      {"7", 7, 7, 1},    {"3-9x2", 3, 9, 2},   {"3-9X0", 3, 9, 0},    {"5-x", 5, 5, 1},
      {"abc", 1, 1, 1},  {"3-9x-2", 3, 9, -2}, {"2-8,9-12", 2, 8, 1}, {" 4 - 6", 4, 6, 1},
      {"5-x3", 5, 5, 3}, {"", 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Zeros beforehand make sure that the defaults are written by the call.
    int s = 0, e = 0, st = 0;
    ZxRange::patternsplit(c.text, s, e, st);
    EXPECT_EQ((Ints{s, e, st}), (Ints{c.start, c.end, c.step})) << c.text;
  }
}

// The first bracket of an item is expanded and a later one stays as text. Padding is kept inside
// brackets but not for bare numbers. Order 0 keeps the given order, 1 sorts and then bisects, 2
// ascends, 3 descends, 4 bisects by position and 5 reverses; 9 acts like 0 here.
TEST(ZxRangeStatic, ExpandNames) {
  struct Case {
    int order;
    const char* text;
    Strings names;
  } cases[] = {
      {0, "node[1-3]", {"node1", "node2", "node3"}},
      {0, "node[01-03]", {"node01", "node02", "node03"}},
      {0, "a[1-2]b,c", {"a1b", "a2b", "c"}},
      {0, "x[abc]", {}},
      {0, "x[", {"x["}},
      {0, "[8-10]", {"8", "9", "10"}},
      {0, "a,,b", {"a", "", "b"}},
      {0, "1-3", {"1", "2", "3"}},
      {0, "001-003", {"1", "2", "3"}},
      {0, "3,1,1", {"3", "1", "1"}},
      {0, "r [ 1-2 ] x", {"r1x", "r2x"}},
      {0, "n[1-2]m[3-4]", {"n1m[3-4]", "n2m[3-4]"}},
      {0, "n[1-2", {"n1", "n2"}},
      {0, "h[1-2], g[5]", {"h1", "h2", "g5"}},
      {1, "n[5,1,3,2,4]", {"n1", "n5", "n3", "n2", "n4"}},
      {2, "n[3,1,2]", {"n1", "n2", "n3"}},
      {3, "n[3,1,2]", {"n3", "n2", "n1"}},
      {4, "n[4,3,2,1]", {"n4", "n1", "n3", "n2"}},
      {5, "n[1-3]", {"n3", "n2", "n1"}},
      {9, "n[3,1]", {"n3", "n1"}},
      {3, "3,1,2", {"3", "2", "1"}},
  };
  for (const Case& c : cases) {
    ZxStringList l;
    l.append(new ZxString("kept"));
    EXPECT_TRUE(ZxRange::patternsplit(c.order, c.text, l));
    Strings want{"kept"};
    want.insert(want.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(items(l), want) << c.order << " " << c.text;
  }
}

TEST(ZxRangeBounds, ExpansionIsBounded) {
  ZxStringList l;
  EXPECT_FALSE(ZxRange::patternsplit(0, "node[1-2000000000]", l));
  EXPECT_EQ(l.length(), 0);
  EXPECT_FALSE(ZxRange::patternsplit(0, "1-2000000000", l));
  EXPECT_EQ(l.length(), 0);

  // Each item fits, together they do not: the items before the one that overflows stay.
  const ZxString half = "1-" + ZxString(ZxRange::maxNames / 2);
  // a and b fill the list exactly to maxNames, so c[1-2] is the item that overflows and the last
  // name kept is the last of b.
  EXPECT_FALSE(ZxRange::patternsplit(0, "a[" + half + "],b[" + half + "],c[1-2]", l));
  EXPECT_EQ(l.length(), ZxRange::maxNames);
  EXPECT_STREQ(l.get(0)->value(), "a1");
  EXPECT_STREQ(l.get(ZxRange::maxNames - 1)->value(),
               ("b" + ZxString(ZxRange::maxNames / 2)).value());
}
