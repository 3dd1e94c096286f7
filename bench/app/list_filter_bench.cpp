// The list filters on 100k job rows: the grouping tree's filter proxy and the plain record
// proxy applying a three-term search, a plain loop applying the same comparators to the same
// cells, and a sort on a numeric column.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/CustomTreeFieldFilterProxyModel.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/KilnItemModel.h"
#include "model/filter/FilterTerms.h"
#include "model/filter/Search.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"
#include "type/UpdateDetail.h"

namespace {

const int kRows = zxbench::sized(100000, 1000);
// Positions in the header list of the flat model and keys of each row's cells; the two must agree,
// so a column moved in one has to move in the other and here.
constexpr int kStatus = 3, kName = 4, kPriority = 6, kUser = 7;
// Two searches of three terms, set in turn so every pass filters anew.
const QString kSearches[2] = {QStringLiteral("user:=bo,status:==running,priority:>=50"),
                              QStringLiteral("user:=bo,status:==running,priority:>=40")};

// One set of rows behind two chains: the flat model feeds the tree and its filter, and also feeds
// the record filter directly. Sources are declared before the proxies that read them, so
// destruction, which runs in reverse, takes the proxies first.
struct Lists {
  Lists() {
    const QStringList users = {"amy", "bob", "bobby", "cy", "dee", "eve", "fay", "gus"};
    const QStringList statuses = {"running", "queued", "done", "failed", "paused"};
    // The fixed seed gives the same rows in every run, so the searches accept the same rows and
    // timings can be compared.
    QRandomGenerator random(100000);
    type::KilnItemModelData data;
    for (int id = 1; id <= kRows; ++id) {
      type::KilnItemData row;
      row.kind = type::KilnItemData::jobKind;
      row.element = std::make_shared<type::KilnJob>();
      // Cells are given for columns 0 to 7 only; the last four headers have none.
      row.columns = {{0, id},
                     {1, id},
                     {2, 0},
                     {kStatus, statuses[random.bounded(int(statuses.size()))]},
                     {kName, QStringLiteral("shot%1 comp v%2").arg(id % 500).arg(id % 7)},
                     {5, QString()},
                     {kPriority, random.bounded(100)},
                     {kUser, users[random.bounded(int(users.size()))]}};
      data.insert(QString::number(id), row);
    }
    // The rows go in before any proxy is attached, so the tree is built once over the full set
    // instead of following an insertion.
    flat.update(type::UpdateDetail(data));
    tree.setSourceModel(&flat);
    tree.build();
    treeFilter.setSourceModel(&tree);
    // Priorities are to be ordered as numbers: as text, 10 would come before 9.
    treeFilter.setNumericalSorting(kPriority);
    recordFilter.setSourceModel(&flat);
    recordFilter.setNumericalSorting(kPriority);
  }

  model::KilnItemModel flat{{"ID", "Pgrp", "Progress", "Status", "Name", "Cluster", "Priority",
                             "User", "ETA", "Submitted", "Started", "Average"}};
  model::KilnItemCustomTreeProxyModel tree;
  model::CustomTreeFieldFilterProxyModel treeFilter{{kName}};
  model::CustomFieldFilterProxyModel recordFilter{{kStatus, kName, kPriority, kUser}};
};

// Points at the object main builds after the application exists. All benchmarks share it, so each
// one that sets a search or a sort undoes it at its end, or the next would start from a filtered
// or sorted list.
Lists* lists = nullptr;

void BM_TreeProxyFilter3Terms(benchmark::State& state) {
  int turn = 0;
  for (auto _ : state) {
    // The turn flips before it is used, so the first pass takes the second search (priority from
    // 40) and the next one the first (from 50).
    lists->treeFilter.setSearch(kSearches[turn ^= 1]);
    // Asking for the count within the timed loop also charges the pass for work a proxy may put
    // off until its rows are read.
    benchmark::DoNotOptimize(lists->treeFilter.rowCount());
  }
  lists->treeFilter.setSearch(QString());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TreeProxyFilter3Terms)->Unit(benchmark::kMillisecond);

void BM_RecordProxyFilter3Terms(benchmark::State& state) {
  int turn = 0;
  for (auto _ : state) {
    lists->recordFilter.setFilterRegularExpression(kSearches[turn ^= 1]);
    benchmark::DoNotOptimize(lists->recordFilter.rowCount());
  }
  lists->recordFilter.setFilterRegularExpression(QString());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordProxyFilter3Terms)->Unit(benchmark::kMillisecond);

// The floor: the three comparators, bound once, on the same cells of every row.
void BM_PlainLoopBound3Terms(benchmark::State& state) {
  int turn = 0;
  // In the order of the search's terms, since term t is matched against columns[t]. Reordering the
  // terms in kSearches means reordering this list too.
  const QList<int> columns = {kUser, kStatus, kPriority};
  for (auto _ : state) {
    // Splitting and binding happen once per pass and are timed, but their cost does not grow with
    // the rows.
    const QStringList terms = kSearches[turn ^= 1].split(QLatin1Char(','));
    const QMap<QString, QString> codes = model::filter::getFilterTerms();
    QList<model::filter::Matcher> matchers;
    for (const QString& term : terms) {
      const auto comparator = model::filter::getComparator(term);
      // Splitting at the operator's own text leaves the operand as the second piece, such as 50
      // for "priority:>=50". If there is no second piece, value(1) yields an empty string.
      matchers.append(comparator->bind(term.split(codes.value(comparator->code())).value(1)));
    }
    int accepted = 0;
    for (int row = 0; row < kRows; ++row) {
      bool all = true;
      // Stops at the first term that fails, so a row refused by its user never has its status or
      // priority read.
      for (int t = 0; t < 3 && all; ++t) {
        // The index has no parent, so this counts on the tree holding every row at its top level;
        // with grouping levels set, row numbers up to kRows would no longer address the jobs.
        all = matchers[t](model::filter::cellText(
            lists->tree.dataFast(lists->tree.index(row, columns[t]), Qt::EditRole)));
      }
      accepted += all;
    }
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoopBound3Terms)->Unit(benchmark::kMillisecond);

// The same loop reading the term for every row, as a per-row filter without a compiled search
// would: comparator looked up and its value prepared for each row and term.
void BM_PlainLoopPerRow3Terms(benchmark::State& state) {
  int turn = 0;
  // Same order as the terms, as in the bound loop, so both loops read the same cells and differ
  // only in how the terms are prepared.
  const QList<int> columns = {kUser, kStatus, kPriority};
  for (auto _ : state) {
    const QStringList terms = kSearches[turn ^= 1].split(QLatin1Char(','));
    int accepted = 0;
    for (int row = 0; row < kRows; ++row) {
      bool all = true;
      for (int t = 0; t < 3 && all; ++t) {
        const auto comparator = model::filter::getComparator(terms[t]);
        const QString code = model::filter::getFilterTerms().value(comparator->code());
        all = comparator->compare(model::filter::cellText(lists->tree.dataFast(
                                      lists->tree.index(row, columns[t]), Qt::EditRole)),
                                  terms[t].split(code).value(1));
      }
      accepted += all;
    }
    benchmark::DoNotOptimize(accepted);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoopPerRow3Terms)->Unit(benchmark::kMillisecond);

void BM_TreeProxySortNumeric(benchmark::State& state) {
  bool ascending = true;
  for (auto _ : state) {
    // The direction changes with each pass, since repeating the same order could leave nothing to
    // sort.
    lists->treeFilter.sort(kPriority, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
    benchmark::DoNotOptimize(lists->treeFilter.rowCount());
  }
  // Column -1 is Qt's request for the source order, which takes the sort off the shared list.
  lists->treeFilter.sort(-1);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TreeProxySortNumeric)->Unit(benchmark::kMillisecond);

void BM_RecordProxySortNumeric(benchmark::State& state) {
  bool ascending = true;
  for (auto _ : state) {
    lists->recordFilter.sort(kPriority, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
    benchmark::DoNotOptimize(lists->recordFilter.rowCount());
  }
  // Puts the shared record list back in source order too.
  lists->recordFilter.sort(-1);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RecordProxySortNumeric)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir configHome;
  // The settings are redirected before the application and the models exist, so nothing built
  // later reads the user's own. The directory is declared first and therefore outlives them all.
  if (!useOwnSettings(configHome)) return 2;
  QApplication application(argc, argv);
  // Built once, outside every timing, and after the application so that it is also destroyed
  // before it.
  Lists built;
  lists = &built;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
