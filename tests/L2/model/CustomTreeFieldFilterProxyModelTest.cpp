/*
 * Drives CustomTreeFieldFilterProxyModel at the top of a chain of models: job rows go into a flat
 * model, a tree proxy groups them by user or leaves them ungrouped, and the proxy under test
 * filters and sorts what the tree shows. Grouped builds that chain and reads visible ids and group
 * labels back. A job is shown if it passes the search, the status list and the forced value
 * together. Tests that change the filter codes or the clock then set an empty status list, which
 * has the rows filtered again with the search as it was.
 */
#include "model/CustomTreeFieldFilterProxyModel.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <functional>

#include "AssertionText.h"
#include "FilterCodes.h"
#include "FixedClock.h"
#include "ListRows.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/LevelOrderFunctions.h"
#include "model/filter/FilterTerms.h"
#include "model/filter/Search.h"

namespace tree_filter_test {

using model::CustomTreeFieldFilterProxyModel;
using Item = std::shared_ptr<type::KilnItem>;

// Positions in listrows::jobColumns(), by which row() writes its values; column 0 holds the id.
constexpr int kStatus = 3, kName = 4, kPriority = 6, kUser = 7, kSubmitted = 9;

type::KilnItemData row(int id, const QString& user, const QString& status, int priority,
                       const QVariant& name = QVariant()) {
  type::KilnItemData data = listrows::job(id, user, status);
  data.columns[kPriority] = priority;
  // Without a name the row keeps the one listrows::job() gave it; the search "job [23]" counts on
  // that.
  if (name.isValid()) data.columns[kName] = name;
  return data;
}

// A job list grouped by user (or not), filtered by the proxy under test, searching names.
struct Grouped {
  explicit Grouped(const QList<type::KilnItemData>& rows, bool byUser = true) {
    flat.update(listrows::batch(rows));
    tree.setSourceModel(&flat);
    if (byUser) {
      tree.addLevel(model::GetLevelKeyFunction([](const Item& item) { return item->data(kUser); }),
                    model::defaultLevelOrderFunction());
    }
    tree.build();
    proxy.setSourceModel(&tree);
  }

  // Ids of the visible job rows, depth first in view order.
  QStringList ids(const QModelIndex& parent = QModelIndex()) const {
    QStringList found;
    for (int r = 0; r < proxy.rowCount(parent); ++r) {
      const QModelIndex index = proxy.index(r, 0, parent);
      // A group row has no data in column 1. Asking for children alone would not do: a group whose
      // rows are all filtered out has none, and its label would be taken for an id.
      if (proxy.hasChildren(index) || proxy.index(r, 1, parent).data().isValid() == false) {
        found += ids(index);
      } else {
        found.append(index.data().toString());
      }
    }
    return found;
  }
  // Sorted as text, so "10" would stand before "2"; for tests in which the order of the view does
  // not matter.
  QStringList sortedIds() const {
    QStringList all = ids();
    all.sort();
    return all;
  }
  // Labels of the top rows.
  QStringList top() const {
    QStringList labels;
    for (int r = 0; r < proxy.rowCount(); ++r) labels.append(proxy.index(r, 0).data().toString());
    return labels;
  }

  // The members are built top down and destroyed bottom up: each model goes before the one it
  // reads from, and watch is there before the tester starts and after it ends.
  listrows::TesterFindings watch;
  model::KilnItemModel flat{listrows::jobColumns()};
  model::KilnItemCustomTreeProxyModel tree;
  CustomTreeFieldFilterProxyModel proxy{{kName}};
  QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Warning};
};

QList<type::KilnItemData> farm() {
  // bob is contained in bobby, which tells ":=" from ":=="; bob has two rows and the others one.
  // The priorities 90 and 50 sit right on the limits of searches below, ">=90" and ">50".
  return {row(1, "bob", "running", 90, "urgent comp"), row(2, "bob", "queued", 10),
          row(3, "amy", "running", 95), row(4, "bobby", "running", 20), row(5, "cy", "done", 50)};
}

TEST(CustomTreeFieldFilterProxyModel, SearchesInTheFilterLanguageWithOrClauses) {
  Grouped list(farm());
  // "," binds tighter than ";": in the second case the first clause takes job 1, bob's running
  // one, and the second takes 1 and 3 by priority. "Status:=3" reads the id, since the capital
  // letter names no field. "^bob$" fits no name but does fit the group key of 1 and 2, and not
  // bobby's. "job (" is no valid regular expression and finds nothing.
  const QList<std::pair<QString, QStringList>> cases = {
      {"", {"1", "2", "3", "4", "5"}},
      {"user:==bob,status:=run;priority:>=90", {"1", "3"}},
      {"user:=bob", {"1", "2", "4"}},
      {"priority:>50", {"1", "3"}},
      {"priority:<=20,status:==running", {"4"}},
      // The empty last clause is an empty pattern, which every row matches.
      {"render;", {"1", "2", "3", "4", "5"}},
      // Field names are the lower-cased headers; any other name means column 0 (the id).
      {"Status:=run", {}},
      {"Status:=3", {"3"}},
      {"nosuch:==5", {"5"}},
      {"status:=run:=x", {}},
      // Free text: a regular expression in the name, then in the row's group key.
      {"urgent", {"1"}},
      {"job [23]", {"2", "3"}},
      {"^bob$", {"1", "2"}},
      {"amy;cy", {"3", "5"}},
      {"job (", {}},
  };
  for (const auto& [search, expected] : cases) {
    list.proxy.setSearch(search);
    EXPECT_EQ(list.sortedIds(), expected) << search.toStdString();
  }
  EXPECT_TRUE(list.watch.findings().isEmpty()) << list.watch.findings().join("\n").toStdString();
}

TEST(CustomTreeFieldFilterProxyModel, LevelRowsStayWhenAllTheirRowsAreFilteredOut) {
  Grouped list(farm());
  list.proxy.setSearch("status:==nothing");
  // The number in a label is the group's size in the tree, so bob stays at 2 while both his rows
  // are hidden.
  EXPECT_EQ(list.top(), QStringList({"amy (1)", "bob (2)", "bobby (1)", "cy (1)"}));
  for (int r = 0; r < list.proxy.rowCount(); ++r) {
    EXPECT_EQ(list.proxy.rowCount(list.proxy.index(r, 0)), 0);
  }
  list.proxy.setSearch("user:=bob");
  EXPECT_EQ(list.proxy.rowCount(list.proxy.index(1, 0)), 2);
  EXPECT_EQ(list.proxy.rowCount(list.proxy.index(0, 0)), 0);
}

// A group's arrow: without a filter the tree's answer, with one only when a row of the group
// passes; job rows tell views they never have rows below unless process groups nest them.
TEST(CustomTreeFieldFilterProxyModel, GroupsHaveChildrenExactlyWhenARowOfThemIsShown) {
  Grouped list(farm());
  const auto arrows = [&list] {
    QList<bool> answers;
    for (int r = 0; r < list.proxy.rowCount(); ++r)
      answers.append(list.proxy.hasChildren(list.proxy.index(r, 0)));
    return answers;
  };
  EXPECT_EQ(arrows(), QList<bool>({true, true, true, true}));
  for (const QString& search : {QStringLiteral("user:=bob"), QStringLiteral("status:==nothing")}) {
    list.proxy.setSearch(search);
    QList<bool> shown;
    for (int r = 0; r < list.proxy.rowCount(); ++r)
      shown.append(list.proxy.rowCount(list.proxy.index(r, 0)) > 0);
    EXPECT_EQ(arrows(), shown) << search.toStdString();
  }
  list.proxy.setSearch(QString());
  list.proxy.setStatuses(kStatus, {"done"});
  EXPECT_EQ(arrows(), QList<bool>({false, false, false, true}));
  // Lifts the filter so that bob's first job is there to be looked up.
  list.proxy.setStatuses(kStatus, {});

  const QModelIndex bob = list.proxy.index(1, 0);
  const QModelIndex job = list.proxy.index(0, 0, bob);
  EXPECT_FALSE(bob.flags().testFlag(Qt::ItemNeverHasChildren));
  EXPECT_TRUE(job.flags().testFlag(Qt::ItemNeverHasChildren));
  list.tree.setGroupByProcessGroup(true);
  // Looked up afresh, since a plain QModelIndex such as job is not to be used after the tree has
  // changed.
  EXPECT_FALSE(
      list.proxy.index(0, 0, list.proxy.index(1, 0)).flags().testFlag(Qt::ItemNeverHasChildren))
      << "a leader may gain its group's rows";
  EXPECT_TRUE(list.watch.findings().isEmpty()) << list.watch.findings().join("\n").toStdString();
}

TEST(CustomTreeFieldFilterProxyModel, StatusButtonsAndForcedValueNarrowTheSearch) {
  Grouped list(farm());
  list.proxy.setStatuses(kStatus, {"running", "done"});
  EXPECT_EQ(list.sortedIds(), QStringList({"1", "3", "4", "5"}));
  // Exact and case-sensitive.
  list.proxy.setStatuses(kStatus, {"Running", "run"});
  EXPECT_EQ(list.sortedIds(), QStringList());
  // An empty list switches the filter off, whatever the column.
  list.proxy.setStatuses(kStatus, {});
  EXPECT_EQ(list.sortedIds().size(), 5);
  // A column the source does not have leaves the status filter out.
  list.proxy.setStatuses(99, {"running"});
  EXPECT_EQ(list.sortedIds().size(), 5);

  list.proxy.setStatuses(kStatus, {"running", "queued"});
  // The forced value must equal the whole cell and comes on top of the buttons: running or queued
  // leaves 1 to 4, and of these 1 and 2 have the user bob, while 4 has bobby.
  list.proxy.forceExcludeNotMatchedOnColumn(kUser, QVariant(QStringLiteral("bob")));
  EXPECT_EQ(list.sortedIds(), QStringList({"1", "2"}));
  list.proxy.setSearch("priority:>50");
  EXPECT_EQ(list.sortedIds(), QStringList({"1"}));
  // Column -1 takes the forced value away; the status list and the search stay in force, so job 3
  // comes back with its priority of 95.
  list.proxy.forceExcludeNotMatchedOnColumn(-1, QVariant());
  EXPECT_EQ(list.sortedIds(), QStringList({"1", "3"}));
}

// The status buttons and the forced value pick rows: those that go and come are removed and
// inserted, never laid out anew, so a view over the list keeps its header's sections as they
// were, also when its first row is filtered out.
TEST(CustomTreeFieldFilterProxyModel, StatusAndForcedValueChangesKeepTheViewsSections) {
  Grouped list(farm(), false);
  QTreeView view;
  view.setModel(&list.proxy);
  QHeaderView* header = view.header();
  // A different width per section, so that a reset or a swap shows.
  for (int section = 0; section < header->count(); ++section)
    header->resizeSection(section, 40 + 7 * section);
  const auto widths = [header] {
    QList<int> all;
    for (int section = 0; section < header->count(); ++section)
      all.append(header->sectionSize(section));
    return all;
  };
  // Read back rather than computed, since the header may stretch a section or hold it to a
  // minimum.
  const QList<int> before = widths();
  ASSERT_EQ(list.proxy.index(0, 0).data().toString(), "1");
  // Created after the view is set up, so it counts the layout changes made by the filters alone.
  QSignalSpy layouts(&list.proxy, &QAbstractItemModel::layoutChanged);

  // on sets a filter and off takes it away; shown lists the ids left in between. Both filters hide
  // job 1, the first row.
  struct Change {
    const char* what;
    std::function<void()> on, off;
    QStringList shown;
  };
  const Change changes[] = {
      {"status",
       [&] { list.proxy.setStatuses(kStatus, {"done"}); },
       [&] { list.proxy.setStatuses(kStatus, {}); },
       {"5"}},
      {"forced value",
       [&] { list.proxy.forceExcludeNotMatchedOnColumn(kUser, QStringLiteral("amy")); },
       [&] { list.proxy.forceExcludeNotMatchedOnColumn(-1, QVariant()); },
       {"3"}},
  };
  for (const Change& change : changes) {
    change.on();
    EXPECT_EQ(list.ids(), change.shown) << change.what;
    EXPECT_EQ(widths(), before) << change.what;
    change.off();
    EXPECT_EQ(list.sortedIds().size(), 5) << change.what;
    EXPECT_EQ(widths(), before) << change.what;
  }
  EXPECT_EQ(layouts.count(), 0);
  EXPECT_TRUE(list.watch.findings().isEmpty()) << list.watch.findings().join("\n").toStdString();
}

TEST(CustomTreeFieldFilterProxyModel, ReadsTheSearchIntoClausesOfTerms) {
  Grouped list(farm());
  list.proxy.setSearch("a:=1,b;;c,");
  // The search is split at ";" first and then each clause at ",", with empty pieces kept: ";;"
  // gives the clause {""}, and the last "," a second, empty term after "c".
  EXPECT_EQ(list.proxy.orClauses(), QList<QStringList>({{"a:=1", "b"}, {""}, {"c", ""}}));
  list.proxy.setSearch("");
  EXPECT_TRUE(list.proxy.orClauses().isEmpty());
}

// The clauses keep the separators of their search; each row reads its terms with the codes of
// the moment it is filtered, so a changed code reaches the list at its next filtering (here
// the status buttons'), not only at its next search.
TEST(CustomTreeFieldFilterProxyModel, RowsReadTheirTermsWithTheCodesOfTheirMoment) {
  namespace constants = config::constants;
  Grouped list(farm());
  list.proxy.setSearch("user~bob;user~amy");
  EXPECT_EQ(list.sortedIds(), QStringList()) << "no code: free text";
  {
    filtercodes::FilterCodes codes({{&constants::configUIFilterColumnExactEqualTo, "~"},
                                    {&constants::configUIFilterORSeparator, "|"}});
    // Filters again without a new search. The clauses are still the two split at ";", and "~" now
    // reads as exact equality, so bob's 1 and 2 and amy's 3 come through.
    list.proxy.setStatuses(kStatus, {});
    EXPECT_EQ(list.sortedIds(), QStringList({"1", "2", "3"})) << "the clauses of the search";
    list.proxy.setSearch("user~bob;user~amy");
    // ";" no longer separates, so this is one term with "~" in it twice, which no row can satisfy.
    EXPECT_EQ(list.proxy.orClauses(), QList<QStringList>({{"user~bob;user~amy"}}));
    EXPECT_EQ(list.sortedIds(), QStringList()) << "the code twice in one term";
    list.proxy.setSearch("user~bob|user~amy");
    EXPECT_EQ(list.sortedIds(), QStringList({"1", "2", "3"}));
  }
  // The stored clauses are "user~bob" and "user~amy"; with "~" no longer a code, they are looked
  // for as text in names and group keys.
  list.proxy.setStatuses(kStatus, {});
  EXPECT_EQ(list.sortedIds(), QStringList()) << "the codes back: free text again";
}

// A time of day in a term names the day of the filtering: the same search filtered again the
// next day compares with that day's time.
TEST(CustomTreeFieldFilterProxyModel, ATimeOfDayInATermNamesTheDayOfTheFiltering) {
  kilntest::FixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
  type::KilnItemData before = row(1, "amy", "done", 0);
  before.columns[kSubmitted] = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
  type::KilnItemData after = row(2, "bob", "done", 0);
  after.columns[kSubmitted] = QDateTime(QDate(2024, 3, 2), QTime(9, 0));
  Grouped list({before, after}, false);
  // On 1 March the term means 10:00 of that day, before both rows. Once the clock stands at 2
  // March it means 10:00 of that day, after both, the later row being from 09:00.
  list.proxy.setSearch("submitted:>10:00 am");
  EXPECT_EQ(list.sortedIds(), QStringList({"1", "2"}));
  util::Clock::fix(QDateTime(QDate(2024, 3, 2), QTime(12, 0)));
  list.proxy.setStatuses(kStatus, {});
  EXPECT_EQ(list.sortedIds(), QStringList());
}

TEST(CustomTreeFieldFilterProxyModel, RefusesOtherSourcesAndNegativeColumns) {
  CustomTreeFieldFilterProxyModel proxy({0});
  QStandardItemModel other;
  EXPECT_EQ(kilntest::assertionText([&] { proxy.setSourceModel(&other); }), "Invalid Tree Proxy");
  EXPECT_EQ(kilntest::assertionText([&] { proxy.setNumericalSorting(-1); }),
            "Negative column requested");
}

TEST(CustomTreeFieldFilterProxyModel, SortsNumbersDatesAndTextAndKeepsLevelOrder) {
  const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
  QList<type::KilnItemData> rows;
  const QStringList names = {"frame 12", "frame 9", "100", "x10", "x9", "B", "a", "12"};
  // i * 7 % 8 gives the hours 0, 7, 6, 5, 4, 3, 2, 1: a different one for each row, and after the
  // first they run against the row order.
  for (int i = 0; i < names.size(); ++i) {
    type::KilnItemData data = row(i + 1, "u", "running", 0, names[i]);
    // Text of the date-times out of their time order.
    data.columns[kSubmitted] = base.addSecs((i * 7 % names.size()) * 3600);
    rows.append(data);
  }
  Grouped list(rows, false);
  // Sorts by the given column but returns the names, which are unique and so identify the rows.
  const auto order = [&](int column) {
    list.proxy.sort(column, Qt::AscendingOrder);
    QStringList shown;
    for (int r = 0; r < list.proxy.rowCount(); ++r) {
      shown.append(list.proxy.index(r, kName).data().toString());
    }
    return shown;
  };
  // Case counts in text order, so "B" comes before "a", and digits compare one by one, so "100"
  // comes before "12".
  EXPECT_EQ(order(kName), QStringList({"100", "12", "B", "a", "frame 12", "frame 9", "x10", "x9"}));
  // Equal numbers fall back to the text: "12" stands before "frame 12" although its row is the
  // last in the source.
  list.proxy.setNumericalSorting(kName);
  // Whole numbers, a number inside a text by its number; texts without digits last.
  EXPECT_EQ(order(kName), QStringList({"frame 9", "x9", "x10", "12", "frame 12", "100", "B", "a"}));
  QStringList byTime;
  for (int step = 0; step < names.size(); ++step) {
    for (int i = 0; i < names.size(); ++i) {
      if (i * 7 % names.size() == step) byTime.append(names[i]);
    }
  }
  EXPECT_EQ(order(kSubmitted), byTime);

  // Level rows keep the order of their level function in both directions.
  Grouped grouped(farm());
  grouped.proxy.sort(kName, Qt::DescendingOrder);
  EXPECT_EQ(grouped.top(), QStringList({"amy (1)", "bob (2)", "bobby (1)", "cy (1)"}));
  grouped.proxy.sort(kName, Qt::AscendingOrder);
  EXPECT_EQ(grouped.top(), QStringList({"amy (1)", "bob (2)", "bobby (1)", "cy (1)"}));
}

// The reference: the search applied by a plain loop over the comparators, term by term.
bool plainLoop(const QString& search, const QMap<QString, int>& names,
               const QList<int>& textColumns, const std::function<QString(int)>& cell,
               const std::optional<QString>& parent) {
  if (search.isEmpty()) return true;
  const QMap<QString, QString> terms = model::filter::getFilterTerms();
  for (const QString& clause : search.split(terms["UI_FILTER_OR_SEPARATOR"])) {
    bool all = true;
    for (const QString& term : clause.split(terms["UI_FILTER_TERM_SEPARATOR"])) {
      bool holds = false;
      if (const auto comparator = model::filter::getComparator(term)) {
        const QStringList parts = term.split(terms[comparator->code()]);
        holds = parts.size() == 2 && comparator->compare(cell(names.value(parts[0], 0)), parts[1]);
      } else {
        // Unlike the wildcard patterns of the list proxy, this one is not anchored: it may match
        // anywhere in the text, and an empty one matches any text. An invalid one leaves holds
        // false.
        const QRegularExpression pattern(term, QRegularExpression::CaseInsensitiveOption);
        if (pattern.isValid()) {
          for (int column : textColumns) holds = holds || pattern.match(cell(column)).hasMatch();
          holds = holds || (parent && pattern.match(*parent).hasMatch());
        }
      }
      if (!holds) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

TEST(CustomTreeFieldFilterProxyModel, AcceptsWhatAPlainLoopOverTheComparatorsAccepts) {
  QRandomGenerator random(20240105);
  const QStringList users = {"amy", "bob", "bobby", "cy", "dee"};
  const QStringList statuses = {"running", "queued", "done", "failed"};
  QList<type::KilnItemData> rows;
  for (int id = 1; id <= 200; ++id) {
    rows.append(row(id, users[random.bounded(int(users.size()))],
                    statuses[random.bounded(int(statuses.size()))], random.bounded(100),
                    QStringLiteral("shot%1 v%2").arg(random.bounded(30)).arg(random.bounded(5))));
  }
  Grouped list(rows);
  // "User" and "nosuch" equal no lower-cased header, so they read column 0.
  const QStringList fields = {"user", "status", "priority", "name", "id", "User", "nosuch"};
  const QStringList codes = {":=", ":==", ":>", ":>=", ":<", ":<="};
  const QStringList values = {"bob", "run", "50", "9", "shot1", "", "a", "v3", "1*"};
  // "(" is an invalid pattern and "" one that matches every row; both have to come out the same in
  // the proxy and the loop.
  const QStringList free = {"bob", "shot2", "^job 1", "v[0-2]", "amy", "", "(", "done"};
  const auto term = [&] {
    if (random.bounded(3) == 0) return free[random.bounded(int(free.size()))];
    return fields[random.bounded(int(fields.size()))] + codes[random.bounded(int(codes.size()))] +
           values[random.bounded(int(values.size()))];
  };
  QMap<QString, int> names;
  for (int c = 0; c < list.tree.columnCount(); ++c) {
    names.insert(list.tree.headerData(c, Qt::Horizontal).toString().toLower(), c);
  }
  for (int round = 0; round < 50; ++round) {
    QString search;
    const int clauses = random.bounded(1, 4);
    for (int c = 0; c < clauses; ++c) {
      if (c) search += ';';
      const int count = random.bounded(1, 4);
      for (int t = 0; t < count; ++t) search += (t ? "," : "") + term();
    }
    QStringList expected;
    // Walks the tree below the proxy, so the expected ids do not come from the code under test.
    // The group's text goes in as parent, because free text may match it too.
    for (int g = 0; g < list.tree.rowCount(); ++g) {
      const QModelIndex group = list.tree.index(g, 0);
      for (int r = 0; r < list.tree.rowCount(group); ++r) {
        const auto cell = [&](int column) {
          return model::filter::cellText(
              list.tree.dataFast(list.tree.index(r, column, group), Qt::EditRole));
        };
        if (plainLoop(search, names, {kName}, cell, list.tree.dataFast(group, 0).toString())) {
          expected.append(cell(0));
        }
      }
    }
    // Text order, as sortedIds() gives it.
    expected.sort();
    list.proxy.setSearch(search);
    ASSERT_EQ(list.sortedIds(), expected) << search.toStdString();
  }
}

}  // namespace tree_filter_test
