#include "model/SortValues.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRandomGenerator>

namespace sort_values_test {

using model::compareSortValues;
using model::SortRule;

// Values of every kind a list column may hold, a few of each, with repeats.
QList<QVariant> mixedValues(QRandomGenerator& random, int count) {
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
  QList<QVariant> values;
  for (int i = 0; i < count; ++i) {
    const int n = random.bounded(30);
    switch (random.bounded(12)) {
      case 0:
        values.append(n);
        break;
      case 1:
        values.append(n / 4.0);
        break;
      case 2:
        values.append(QString::number(n));
        break;
      case 3:
        values.append(QStringLiteral("frame %1").arg(n));
        break;
      case 4:
        values.append(QStringLiteral("%1-%2").arg(n % 4).arg(n));
        break;
      case 5:
        values.append(QStringLiteral("x%1.%2").arg(n % 3).arg(n));
        break;
      case 6:
        values.append(QString(QChar('a' + n % 5)));
        break;
      case 7:
        values.append(QString());
        break;
      case 8:
        values.append(base.addSecs(n * 3600));
        break;
      case 9:
        values.append(QDateTime());
        break;
      case 10:
        values.append(QVariant());
        break;
      default:
        values.append(QStringList({"nan", "inf", "-3", "1e2", "007", "7"})[n % 6]);
        break;
    }
  }
  return values;
}

TEST(SortValues, EveryRuleIsAStrictWeakOrderingOnMixedValues) {
  QRandomGenerator random(7);
  const QList<QVariant> values = mixedValues(random, 45);
  for (SortRule rule : {SortRule::Text, SortRule::Numerical, SortRule::DotNumerical}) {
    const auto less = [rule](const QVariant& a, const QVariant& b) {
      return compareSortValues(a, b, rule) < 0;
    };
    for (const QVariant& a : values) {
      ASSERT_FALSE(less(a, a)) << a.toString().toStdString();
      for (const QVariant& b : values) {
        ASSERT_EQ(compareSortValues(a, b, rule) < 0, compareSortValues(b, a, rule) > 0)
            << a.toString().toStdString() << " / " << b.toString().toStdString();
        for (const QVariant& c : values) {
          if (less(a, b) && less(b, c)) {
            ASSERT_TRUE(less(a, c))
                << a.toString().toStdString() << " < " << b.toString().toStdString() << " < "
                << c.toString().toStdString();
          }
          // Equivalence is transitive.
          const bool ab = !less(a, b) && !less(b, a);
          const bool bc = !less(b, c) && !less(c, b);
          if (ab && bc) {
            ASSERT_TRUE(!less(a, c) && !less(c, a));
          }
        }
      }
    }
  }
}

TEST(SortValues, OrdersPairsTableOfCases) {
  struct Case {
    QVariant left, right;
    SortRule rule;
    int sign;
  };
  const QDateTime day(QDate(2024, 1, 5), QTime(10, 0));
  const QList<Case> cases = {
      {"9", "10", SortRule::Numerical, -1},
      {"12", "100", SortRule::Numerical, -1},
      {"frame 12", "frame 9", SortRule::Numerical, 1},
      {"x10", "x9", SortRule::Numerical, 1},
      {12, "12", SortRule::Numerical, 0},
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
      {"B", "a", SortRule::Text, -1},
      {day, day.addSecs(1), SortRule::Text, -1},
      {day, "2023/01/01 10:00:00 am", SortRule::Text, -1},
      {QDateTime(), day, SortRule::Numerical, -1},
  };
  for (const Case& item : cases) {
    const int sign = compareSortValues(item.left, item.right, item.rule);
    EXPECT_EQ((sign > 0) - (sign < 0), item.sign)
        << item.left.toString().toStdString() << " vs " << item.right.toString().toStdString();
  }
}

}  // namespace sort_values_test
