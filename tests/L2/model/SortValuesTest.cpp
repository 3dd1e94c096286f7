/*
 * Tests compareSortValues, the three-way comparison of column values, under each of its three
 * rules. One test checks on random mixed values that the answers form an ordering a sort can rely
 * on; the other pins the sign for chosen pairs. Both read just the sign of the result, never its
 * size.
 */
#include "model/SortValues.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRandomGenerator>

#include "MixedValues.h"

namespace sort_values_test {

using model::compareSortValues;
using model::SortRule;

// Qt's proxies sort with std::sort, whose behaviour is undefined (rows lost, out of order or a
// crash) for a comparison that is not a strict weak ordering, as mixed column values made it.
TEST(SortValues, EveryRuleIsAStrictWeakOrderingOnMixedValues) {
  // The fixed seed draws the same values on every run, so a failure can be repeated.
  QRandomGenerator random(7);
  const QList<QVariant> values = mixedvalues::mixedValues(random, 30);
  for (SortRule rule : {SortRule::Text, SortRule::Numerical, SortRule::DotNumerical}) {
    const auto less = [rule](const QVariant& a, const QVariant& b) {
      return compareSortValues(a, b, rule) < 0;
    };
    // The three-way answer is antisymmetric.
    for (const QVariant& a : values) {
      // The inner loop also pairs each value with itself, which forces the result 0 there: it
      // cannot be below and above zero at once.
      for (const QVariant& b : values) {
        ASSERT_EQ(compareSortValues(a, b, rule) < 0, compareSortValues(b, a, rule) > 0)
            << a.toString().toStdString() << " / " << b.toString().toStdString();
      }
    }
    EXPECT_EQ(mixedvalues::strictWeakOrderingFault(values, less,
                                                   [](const QVariant& v) { return v.toString(); }),
              QString())
        << int(rule);
  }
}

TEST(SortValues, OrdersPairsTableOfCases) {
  struct Case {
    QVariant left, right;
    SortRule rule;
    int sign;
  };
  const QDateTime day(QDate(2024, 1, 5), QTime(10, 0));
  // Several pairs catch a lossy conversion. 9007199254740993 is 2^53 + 1, which a double rounds to
  // its neighbour 9007199254740992, making them equal. -1 turned into a 32-bit unsigned would
  // equal 4294967295. The 20-digit range starts exceed 64 bits, yet must still compare by value.
  // "007" against "7" shows that equal numbers with different text are not a tie under
  // DotNumerical.
  const QList<Case> cases = {
      {"9", "10", SortRule::Numerical, -1},
      {"12", "100", SortRule::Numerical, -1},
      {"frame 12", "frame 9", SortRule::Numerical, 1},
      {"x10", "x9", SortRule::Numerical, 1},
      {12, "12", SortRule::Numerical, 0},
      {10, 9, SortRule::Numerical, 1},
      {-5, 3u, SortRule::Numerical, -1},
      {-1, 4294967295u, SortRule::Numerical, -1},
      {qlonglong(9007199254740993), qlonglong(9007199254740992), SortRule::Numerical, 1},
      {2.5, 3, SortRule::Numerical, -1},
      {"abc", "def", SortRule::Numerical, -1},
      {"5", "abc", SortRule::Numerical, -1},
      {"abc", "5", SortRule::Numerical, 1},
      {"nan", "5", SortRule::Numerical, 1},
      {"2-10", "2-9", SortRule::DotNumerical, 1},
      {"10-1", "9-50", SortRule::DotNumerical, 1},
      {"99999999999999999999-1", "100000000000000000000-0", SortRule::DotNumerical, -1},
      {"007", "7", SortRule::DotNumerical, -1},
      {"7", "7-0", SortRule::DotNumerical, -1},
      {"7", "abc", SortRule::DotNumerical, -1},
      {"10", "9", SortRule::Text, -1},
      {10, 9, SortRule::Text, -1},
      {7, 7, SortRule::Text, 0},
      {7u, qlonglong(7), SortRule::DotNumerical, 0},
      {-1, 4294967295u, SortRule::Text, -1},
      {"B", "a", SortRule::Text, -1},
      {day, day.addSecs(1), SortRule::Text, -1},
      {day, "2023/01/01 10:00:00 am", SortRule::Text, -1},
      {QDateTime(), day, SortRule::Numerical, -1},
  };
  for (const Case& item : cases) {
    const int sign = compareSortValues(item.left, item.right, item.rule);
    // Reduces any positive or negative result to 1 or -1, so the table does not depend on its
    // magnitude.
    EXPECT_EQ((sign > 0) - (sign < 0), item.sign)
        << item.left.toString().toStdString() << " vs " << item.right.toString().toStdString();
  }
}

}  // namespace sort_values_test
