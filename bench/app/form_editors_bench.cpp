// The table and list editors at plug-in sizes: a 10k-row table fill beside a bare QTableWidget
// filled with the same items, a 10k-name write into a 10k-item list, and the read of a 10k-entry
// dict literal as the table editor reads its text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <ctime>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/TableWidget.h"
#include "util/LiteralReader.h"

namespace {

const int entries = zxbench::sized(10000, 100);

// CPU time of this thread: the ratio stays readable on a machine busy with other work.
double threadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

type::Table tableRows() {
  type::Table rows;
  rows.reserve(entries);
  for (int i = 0; i < entries; ++i)
    rows.append({QStringLiteral("key_%1").arg(i, 5, 10, QLatin1Char('0')),
                 QStringLiteral("/jobs/show/shot_%1/render").arg(i)});
  return rows;
}

void fillBare(QTableWidget& table, const type::Table& rows) {
  table.clear();
  table.setRowCount(int(rows.size()));
  table.setColumnCount(2);
  for (int row = 0; row < rows.size(); ++row)
    for (int column = 0; column < rows.at(row).size(); ++column)
      table.setItem(row, column, new QTableWidgetItem(rows.at(row).at(column)));
}

// The editor as a form has it, its change heard by a listener; its time over the bare table's.
void BM_TableFill10k(benchmark::State& state) {
  const type::Table rows = tableRows();
  ui::widget::TableWidget editor;
  qsizetype heard = 0;
  QObject::connect(&editor, &ui::widget::TableWidget::valueChanged,
                   [&heard](const type::Table& value) { heard += value.size(); });
  QTableWidget bare;
  // Shown, with the layouts both views put off to the event loop inside the timings.
  editor.show();
  bare.show();
  double editorMs = 0;
  double bareMs = 0;
  for (auto _ : state) {
    double start = threadMs();
    editor.setValue(rows);
    QCoreApplication::processEvents();
    editorMs += threadMs() - start;
    start = threadMs();
    fillBare(bare, rows);
    QCoreApplication::processEvents();
    bareMs += threadMs() - start;
  }
  const double runs = double(state.iterations());
  state.counters["editor_ms"] = editorMs / runs;
  state.counters["bare_ms"] = bareMs / runs;
  state.counters["ratio"] = editorMs / bareMs;
  benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_TableFill10k)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(5, 1));

void BM_ListWrite10kNames(benchmark::State& state) {
  QStringList items;
  for (int i = 0; i < entries; ++i) items << QStringLiteral("layer_%1").arg(i);
  ui::widget::ListWidget editor(nullptr, false);
  editor.addItems(items);
  const QString all = items.join(QStringLiteral(", "));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ui::WidgetBuilder::setValue(QStringLiteral("list"), &editor, all, true));
    state.PauseTiming();
    editor.setSelection({});
    state.ResumeTiming();
  }
  if (editor.selection().size() != 0) state.SkipWithError("selection not cleared");
}
BENCHMARK(BM_ListWrite10kNames)->Unit(benchmark::kMillisecond);

QString dictLiteral() {
  QStringList pairs;
  for (const QList<QString>& row : tableRows())
    pairs << QStringLiteral("'%1': '%2'").arg(row.at(0), row.at(1));
  return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void BM_ReadDictLiteral10k(benchmark::State& state) {
  const QString text = dictLiteral();
  for (auto _ : state) benchmark::DoNotOptimize(util::LiteralReader::read(text));
  state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ReadDictLiteral10k)->Unit(benchmark::kMillisecond);

// The whole write of such a text into a table editor.
void BM_TableWriteDictText10k(benchmark::State& state) {
  const QString text = dictLiteral();
  ui::widget::TableWidget editor;
  for (auto _ : state) {
    state.PauseTiming();
    editor.setValue({});
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        ui::WidgetBuilder::setValue(QStringLiteral("table"), &editor, text, true));
  }
  if (editor.tableWidget()->rowCount() != entries) state.SkipWithError("rows missing");
}
BENCHMARK(BM_TableWriteDictText10k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(zxbench::sized(5, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
