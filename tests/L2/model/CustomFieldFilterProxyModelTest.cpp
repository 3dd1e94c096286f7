/*
 * Drives CustomFieldFilterProxyModel over small in-memory models and compares what it shows with
 * lists written out by hand, with a freshly built proxy, or with a plain loop over the filter
 * comparators. Records ties a source model to the proxy: a test adds rows, sets a search or a
 * sort, and reads the visible texts back. The random tests use fixed seeds, so a failure comes
 * back on the next run.
 */
#include "model/CustomFieldFilterProxyModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <functional>

#include "AssertionText.h"
#include "FilterCodes.h"
#include "MixedValues.h"
#include "model/filter/FilterTerms.h"
#include "model/filter/Search.h"

namespace field_filter_test {

using model::CustomFieldFilterProxyModel;

// A record list: Host, Order, Name, Submitted, Note; the proxy searches the first four.
struct Records {
  Records() {
    source.setHorizontalHeaderLabels({"Host", "Order", "Name", "Submitted", "Note"});
    proxy.setSourceModel(&source);
  }
  // Stores each value as edit data, which QStandardItem also gives for display, and hands the
  // items to the model, which then owns them. The returned items let a caller take [0], the
  // first-column item, as the parent of further rows.
  QList<QStandardItem*> add(const QList<QVariant>& values, QStandardItem* parent = nullptr) {
    QList<QStandardItem*> items;
    for (const QVariant& value : values) {
      auto* item = new QStandardItem;
      item->setData(value, Qt::EditRole);
      items.append(item);
    }
    (parent ? parent : source.invisibleRootItem())->appendRow(items);
    return items;
  }
  // Column 2 of the visible rows, depth first.
  QStringList names(const QModelIndex& parent = QModelIndex()) const {
    QStringList found;
    for (int r = 0; r < proxy.rowCount(parent); ++r) {
      found.append(proxy.index(r, 2, parent).data().toString());
      // Child rows hang below the first column, so the descent uses column 0 although the text
      // comes from column 2.
      found += names(proxy.index(r, 0, parent));
    }
    return found;
  }
  QStringList filtered(const QString& search) {
    proxy.setFilterRegularExpression(search);
    return names();
  }

  // Declared in this order so that they are destroyed in reverse: the tester goes before the proxy
  // it watches, and the proxy before its source. All three exist before the constructor's body
  // runs, so the tester also sees the source being set.
  QStandardItemModel source;
  CustomFieldFilterProxyModel proxy{{0, 1, 2, 3}};
  QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Warning};
};

TEST(CustomFieldFilterProxyModel, FiltersByFieldTermsAndWildcardPatterns) {
  Records list;
  const QDateTime jan5(QDate(2024, 1, 5), QTime(10, 0));
  list.add({"alpha", "1-1", "a1", jan5, "x"});
  list.add({"beta", "1-2", "b1", jan5.addDays(40), "x"});
  list.add({"Host", "2-1", "", QVariant(), "x"});
  // ":=" looks for the value inside the cell, so "host:=ph" finds alpha; ":==" wants the whole
  // cell, whatever its case. "name:=1,host:=a" needs both terms, which alpha and beta meet. A code
  // that occurs twice in a term, as in "host:=a:=b", gives no rows. A bare date stands for its
  // whole day: 10:00 on 5 January is not after 2024/01/05, but it is within "<=".
  const QList<std::pair<QString, QStringList>> cases = {
      {"", {"a1", "b1", ""}},
      // Only the separator: two empty patterns, held by rows with an empty cell.
      {",", {""}},
      {"host:=ph", {"a1"}},
      {"host:==BETA", {"b1"}},
      // Field names are case-sensitive: "Host" names nothing, so column 0.
      {"Host:=Host", {""}},
      {"name:=1,host:=a", {"a1", "b1"}},
      {"name:=1,host:=t", {"b1"}},
      {"host:=a:=b", {}},
      // "note" is no filtered column: column 0.
      {"note:=x", {}},
      // Patterns ignore case and must match the whole cell; "*" stops at "/".
      {"ALPHA", {"a1"}},
      {"alp*", {"a1"}},
      {"2024*", {}},
      {"2024/01/*", {"a1"}},
      {"?-1", {"a1", ""}},
      {"submitted:>2024/01/05", {"b1"}},
      // The empty cell is no date and no number: text order.
      {"submitted:<=2024/01/05", {"a1", ""}},
      // No OR clauses here: ";" is part of the pattern.
      {"a1;b1", {}},
  };
  for (const auto& [search, expected] : cases) {
    EXPECT_EQ(list.filtered(search), expected) << search.toStdString();
  }
}

// Each row reads the terms with the separator and codes of the moment it is filtered: a
// changed setting reaches the list at its next filtering, the search unchanged.
TEST(CustomFieldFilterProxyModel, RowsReadTheTermsWithTheLanguageOfTheirMoment) {
  namespace constants = config::constants;
  Records list;
  list.add({"alpha", "1-1", "a1", QVariant(), "x"});
  list.add({"beta", "1-2", "b1", QVariant(), "x"});
  EXPECT_EQ(list.filtered("host~beta|name~b1"), QStringList()) << "no code: one pattern";
  {
    filtercodes::FilterCodes codes({{&constants::configUIFilterColumnExactEqualTo, "~"},
                                    {&constants::configUIFilterTermSeparator, "|"}});
    // Filters again without touching the search. With "~" and "|" in force it now splits into
    // "host~beta" and "name~b1", both of which hold for the second row.
    list.proxy.invalidate();
    EXPECT_EQ(list.names(), QStringList({"b1"}));
  }
  list.proxy.invalidate();
  EXPECT_EQ(list.names(), QStringList());
}

TEST(CustomFieldFilterProxyModel, ChildRowsPassWhenTheirParentMatches) {
  Records list;
  QStandardItem* shot = list.add({"shotA", "1", "parent", QVariant(), ""})[0];
  list.add({"h1", "1", "child one", QVariant(), ""}, shot);
  list.add({"shotA", "2", "child two", QVariant(), ""}, shot);
  list.add({"other", "1", "lone", QVariant(), ""});
  // "shota" matches the parent's host, and "child one" comes along though its own host is h1. It
  // does not work upwards: "child*" and "host:=h1" fit child rows alone, and a child below a
  // hidden parent is not shown.
  EXPECT_EQ(list.filtered("shota"), QStringList({"parent", "child one", "child two"}));
  EXPECT_EQ(list.filtered("child*"), QStringList());
  EXPECT_EQ(list.filtered("host:=h1"), QStringList());
}

TEST(CustomFieldFilterProxyModel, RefusesNegativeSortColumns) {
  CustomFieldFilterProxyModel proxy({0});
  EXPECT_EQ(kilntest::assertionText([&] { proxy.setNumericalSorting(-1); }),
            "Negative column requested");
  EXPECT_EQ(kilntest::assertionText([&] { proxy.setDotNumericalSorting(-2); }),
            "Negative column requested");
  EXPECT_EQ(kilntest::assertionText([&] { proxy.setDotNumericalSorting(0); }), "no failure");
}

QStringList sortedColumn(Records& list, int column, Qt::SortOrder order = Qt::AscendingOrder) {
  list.proxy.sort(column, order);
  QStringList shown;
  for (int r = 0; r < list.proxy.rowCount(); ++r) {
    shown.append(list.proxy.index(r, column).data().toString());
  }
  return shown;
}

TEST(CustomFieldFilterProxyModel, SortsOrdersAsPairsAndNumbersAsWholeNumbers) {
  Records list;
  for (const char* order : {"2-1", "1-12", "10", "1-5", "2", "7-1", "1", "7", "abc", "10-0"}) {
    list.add({QString(), QString::fromUtf8(order), QString(), QVariant(), QString()});
  }
  EXPECT_EQ(sortedColumn(list, 1),
            QStringList({"1", "1-12", "1-5", "10", "10-0", "2", "2-1", "7", "7-1", "abc"}));
  // Until here the order was that of plain text, with "1-12" before "1-5". Now the parts around
  // the dash compare as numbers, so 1-5 comes before 1-12 and 2 before 10. An order without a
  // second part precedes those with one, even 10 before 10-0, and text without a number goes last.
  list.proxy.setDotNumericalSorting(1);
  EXPECT_EQ(sortedColumn(list, 1),
            QStringList({"1", "1-5", "1-12", "2", "2-1", "7", "7-1", "10", "10-0", "abc"}));
  EXPECT_EQ(sortedColumn(list, 1, Qt::DescendingOrder),
            QStringList({"abc", "10-0", "10", "7-1", "7", "2-1", "2", "1-12", "1-5", "1"}));

  Records numbers;
  for (const char* name :
       {"frame 12", "frame 2", "10", "9", "1e3", "build 1.10", "build 1.9", "none", "", "-5"}) {
    numbers.add({QString(), QString(), QString::fromUtf8(name), QVariant(), QString()});
  }
  // A number inside a text counts, up to the dot: "build 1.10" and "build 1.9" both count as 1 and
  // stand in text order, before the 2 of "frame 2". Texts without digits follow the numbers, the
  // empty one first.
  numbers.proxy.setNumericalSorting(2);
  EXPECT_EQ(sortedColumn(numbers, 2), QStringList({"-5", "build 1.10", "build 1.9", "frame 2", "9",
                                                   "10", "frame 12", "1e3", "", "none"}));
}

TEST(CustomFieldFilterProxyModel, RowsWithChildrenComeFirstInTheirOwnOrder) {
  Records list;
  list.add({"c", "", "c", QVariant(), ""});
  QStandardItem* b = list.add({"b", "", "b", QVariant(), ""})[0];
  list.add({"a", "", "a", QVariant(), ""});
  QStandardItem* z = list.add({"z", "", "z", QVariant(), ""})[0];
  list.add({"child", "", "child", QVariant(), ""}, b);
  list.add({"child", "", "child", QVariant(), ""}, z);
  // Descending turns the two groups round, so the childless rows lead, in falling order, while b
  // and z stand the same way in both directions.
  EXPECT_EQ(sortedColumn(list, 0), QStringList({"b", "z", "a", "c"}));
  EXPECT_EQ(sortedColumn(list, 0, Qt::DescendingOrder), QStringList({"c", "a", "b", "z"}));
}

// The proxy reads each row's sort value once and keeps it until the source says the row
// changed: after every kind of change it must still show the order a fresh proxy shows.
TEST(CustomFieldFilterProxyModel, KeepsTheFreshOrderThroughChangesOfTheSource) {
  Records list;
  // With dynamic sorting on, the proxy has to move rows by itself when the source changes; most
  // steps below never call sort().
  list.proxy.setDynamicSortFilter(true);
  list.proxy.setNumericalSorting(1);
  for (int order : {5, 3, 9, 3, 1}) {
    list.add({QString(), order, QStringLiteral("r%1").arg(list.source.rowCount()), QVariant(), ""});
  }
  list.proxy.sort(1);
  // The fresh proxy has the same columns and sort settings but nothing read earlier, so a
  // difference in the names points to a stale value in the tested one.
  const auto expectFresh = [&list](const char* step) {
    CustomFieldFilterProxyModel fresh({0, 1, 2, 3});
    fresh.setNumericalSorting(1);
    fresh.setSourceModel(&list.source);
    fresh.sort(1);
    const std::function<QStringList(const QModelIndex&)> names = [&](const QModelIndex& parent) {
      QStringList found;
      for (int r = 0; r < fresh.rowCount(parent); ++r) {
        found.append(fresh.index(r, 2, parent).data().toString());
        found += names(fresh.index(r, 0, parent));
      }
      return found;
    };
    EXPECT_EQ(list.names(), names(QModelIndex())) << step;
  };
  expectFresh("first sort");
  // The steps build on each other: after row 1 is gone, item(3) is r4, which gains the child and
  // then moves to the front. Appending a child does not report its parent row as changed, though
  // having children affects the row's place. sort(-1) drops the sort column first, so that sort(1)
  // sorts anew instead of finding nothing to do.
  const QList<std::pair<const char*, std::function<void()>>> steps = {
      {"a value changes", [&] { list.source.item(2, 1)->setData(0, Qt::EditRole); }},
      {"a number becomes text", [&] { list.source.item(0, 1)->setData("abc", Qt::EditRole); }},
      {"rows come",
       [&] {
         list.add({QString(), 4, "new4", QVariant(), ""});
       }},
      {"a row goes", [&] { list.source.removeRow(1); }},
      {"a row gains a child",
       [&] {
         list.add({"", 2, "child", QVariant(), ""}, list.source.item(3));
         list.proxy.sort(-1);
         list.proxy.sort(1);
       }},
      {"rows move", [&] { list.source.insertRow(0, list.source.takeRow(3)); }},
      {"the model resets",
       [&] {
         list.source.clear();
         for (int order : {2, 8, 2}) {
           list.add({QString(), order, QStringLiteral("s%1").arg(order), QVariant(), ""});
         }
       }},
  };
  for (const auto& [step, change] : steps) {
    change();
    expectFresh(step);
  }
}

// The proxy's comparison, which Qt keeps protected.
struct ExposedProxy : CustomFieldFilterProxyModel {
  using CustomFieldFilterProxyModel::CustomFieldFilterProxyModel;
  using CustomFieldFilterProxyModel::lessThan;
};

// A comparison that is not a strict weak ordering leaves std::sort undefined: rows out of
// order, lost or a crash.
TEST(CustomFieldFilterProxyModel, SortsEveryColumnByAStrictWeakOrdering) {
  QRandomGenerator random(99);
  QStandardItemModel source;
  const QList<QVariant> values = mixedvalues::mixedValues(random, 3 * 30);
  for (int row = 0; row < 30; ++row) {
    QList<QStandardItem*> items;
    for (int column = 0; column < 3; ++column) {
      auto* item = new QStandardItem;
      item->setData(values[row * 3 + column], Qt::EditRole);
      items.append(item);
    }
    // About one row in five gets a child, so that the rule that puts parents first takes part in
    // the comparison.
    if (random.bounded(5) == 0) items[0]->appendRow(new QStandardItem("child"));
    source.appendRow(items);
  }
  ExposedProxy proxy({0, 1, 2});
  proxy.setSourceModel(&source);
  // Column 0 keeps its text order, so the three columns cover the three ways to sort.
  proxy.setNumericalSorting(1);
  proxy.setDotNumericalSorting(2);
  for (int column = 0; column < 3; ++column) {
    QList<QModelIndex> cells;
    for (int row = 0; row < source.rowCount(); ++row) cells.append(source.index(row, column));
    const auto less = [&](const QModelIndex& a, const QModelIndex& b) {
      return proxy.lessThan(a, b);
    };
    const auto name = [](const QModelIndex& index) {
      return QStringLiteral("row %1 '%2'").arg(index.row()).arg(index.data().toString());
    };
    EXPECT_EQ(mixedvalues::strictWeakOrderingFault(cells, less, name), QString()) << column;
  }
}

// The reference: the terms applied one by one with the comparators.
bool plainLoop(const QString& search, const QMap<QString, int>& names, const QList<int>& columns,
               const std::function<QString(int)>& cell) {
  // Splitting an empty text would still give one empty term, a pattern that fits empty cells
  // alone, so an empty search must be let through here.
  if (search.isEmpty()) return true;
  const QMap<QString, QString> terms = model::filter::getFilterTerms();
  for (const QString& term : search.split(terms["UI_FILTER_TERM_SEPARATOR"])) {
    bool holds = false;
    if (const auto comparator = model::filter::getComparator(term)) {
      // A code found twice gives three parts and the term fails; a field name that is not in names
      // reads column 0.
      const QStringList parts = term.split(terms[comparator->code()]);
      holds = parts.size() == 2 && comparator->compare(cell(names.value(parts[0], 0)), parts[1]);
    } else {
      // The converted pattern is anchored at both ends and so has to match the whole cell.
      const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(term),
                                       QRegularExpression::CaseInsensitiveOption);
      for (int column : columns) holds = holds || pattern.match(cell(column)).hasMatch();
    }
    if (!holds) return false;
  }
  return true;
}

TEST(CustomFieldFilterProxyModel, AcceptsWhatAPlainLoopOverTheComparatorsAccepts) {
  QRandomGenerator random(7919);
  Records list;
  const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
  for (int r = 0; r < 200; ++r) {
    list.add({QStringLiteral("host%1").arg(random.bounded(20)),
              QStringLiteral("%1-%2").arg(random.bounded(5)).arg(random.bounded(12)),
              QStringLiteral("Frame %1").arg(random.bounded(100)),
              start.addSecs(qint64(random.bounded(90 * 86400))), QStringLiteral("n")});
  }
  // "note" and "Host" are not in names, so their terms fall on column 0.
  const QStringList fields = {"host", "order", "name", "submitted", "note", "Host"};
  const QStringList codes = {":=", ":==", ":>", ":>=", ":<", ":<="};
  const QStringList values = {"host1", "2", "2-5", "frame 5", "2024/02/01",
                              "01/15", "",  "*1",  "1?"};
  const QStringList free = {"host1*", "*5", "frame ??", "2024/01/*", "", "[0-4]-1"};
  const QMap<QString, int> names = {{"host", 0}, {"order", 1}, {"name", 2}, {"submitted", 3}};
  for (int round = 0; round < 50; ++round) {
    QString search;
    const int count = random.bounded(1, 4);
    for (int t = 0; t < count; ++t) {
      search += t ? "," : "";
      search += random.bounded(3) == 0 ? free[random.bounded(int(free.size()))]
                                       : fields[random.bounded(int(fields.size()))] +
                                             codes[random.bounded(int(codes.size()))] +
                                             values[random.bounded(int(values.size()))];
    }
    int expected = 0;
    for (int r = 0; r < list.source.rowCount(); ++r) {
      // The reference reads the source directly, so its count does not depend on the proxy.
      const auto cell = [&](int column) {
        return model::filter::cellText(list.source.index(r, column).data(Qt::EditRole));
      };
      expected += plainLoop(search, names, {0, 1, 2, 3}, cell) ? 1 : 0;
    }
    list.proxy.setFilterRegularExpression(search);
    ASSERT_EQ(list.proxy.rowCount(), expected) << search.toStdString();
  }
}

}  // namespace field_filter_test
