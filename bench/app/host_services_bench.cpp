// The "This Host" reads: the tail of a 500 MB, 5-million-line log (page-cached, 250 lines)
// beside a whole-file read of the same file, and the worker configuration table filled from a
// 2000-option reply, from setWorker until the table holds the last row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "BenchSize.h"
#include "OwnSettings.h"
#include "ZxConfig.h"
#include "type/KilnWorker.h"
#include "ui/widget/HostConfigurationWidget.h"
#include "util/LogTail.h"

namespace {

const int kOptions = zxbench::sized(2000, 50);
const int kSweptWorkers = zxbench::sized(200, 5);

// Written once per run; lines of about 100 bytes.
struct BigLog {
  BigLog() {
    path = dir.filePath(QStringLiteral("supelog"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
      chunk += "2026-12-17 10:00:00 supervisor: dispatched work of job " + QByteArray::number(i) +
               " to worker sim-w01, slot 1, after the scheduler's pass.....\n";
      if (chunk.size() > (4 << 20)) {
        file.write(chunk);
        chunk.clear();
      }
    }
    file.write(chunk);
    file.close();
    // Into the page cache.
    if (file.open(QIODevice::ReadOnly))
      while (!file.read(8 << 20).isEmpty()) {
      }
  }
  static inline const int lines = zxbench::sized(5000000, 5000);
  QTemporaryDir dir;
  QString path;
};

BigLog& bigLog() {
  static BigLog log;
  return log;
}

void BM_LogTail500MB(benchmark::State& state) {
  const QString path = bigLog().path;
  for (auto _ : state) {
    const util::LogTail tail = util::readLogTail(path, 250);
    if (tail.lines.size() != 250 || tail.offset != BigLog::lines + 1 - 250)
      state.SkipWithError("wrong tail");
  }
  state.counters["MB"] = QFile(path).size() / 1e6;
}
BENCHMARK(BM_LogTail500MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the whole file decoded and split, as a plain reading would.
void BM_LogWholeFile500MB(benchmark::State& state) {
  const QString path = bigLog().path;
  for (auto _ : state) benchmark::DoNotOptimize(util::readLogTail(path, 0));
}
BENCHMARK(BM_LogWholeFile500MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_HostConfigurationTable2000(benchmark::State& state) {
  ui::widget::HostConfigurationWidget widget;
  widget.setConfigRead([](const QString&, ZxConfig& config) {
    // Unsorted names, as workers send them.
    for (int i = 0; i < kOptions; ++i) {
      const QByteArray name = "option_" + QByteArray::number((i * 7919) % kOptions);
      config.option(ZxString(name.constData()), ZxString(("value of " + name).constData()));
    }
    return true;
  });
  widget.resize(669, 595);
  widget.show();
  auto worker = std::make_shared<type::KilnWorker>();
  worker->name = QStringLiteral("sim-w01");
  worker->state = QStringLiteral("active");
  QTableWidget* table = widget.form().hostConfigurationTable;
  for (auto _ : state) {
    widget.setWorker(worker);
    while (!(table->rowCount() == kOptions && table->item(kOptions - 1, 1))) {
      QApplication::processEvents();
      QThread::yieldCurrentThread();
    }
    state.PauseTiming();
    table->setRowCount(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HostConfigurationTable2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The selection moved through 200 workers every 20 ms, each worker taking 50 ms to answer:
// reads run one at a time with the newest waiting, and the table ends on the last worker. The
// counters give the reads made and the time from the last selection to its table.
void BM_HostConfigurationSelectionSweep(benchmark::State& state) {
  ui::widget::HostConfigurationWidget widget;
  std::atomic<int> reads{0};
  widget.setConfigRead([&reads](const QString& name, ZxConfig& config) {
    reads.fetch_add(1);
    QThread::msleep(50);
    config.option(ZxString("worker_hostname"), ZxString(name.toUtf8().constData()));
    return true;
  });
  QTableWidget* table = widget.form().hostConfigurationTable;
  double lastToShownMs = 0;
  for (auto _ : state) {
    reads = 0;
    QElapsedTimer clock;
    for (int i = 0; i < kSweptWorkers; ++i) {
      auto worker = std::make_shared<type::KilnWorker>();
      worker->name = QStringLiteral("sim-w%1").arg(i, 3, 10, QChar('0'));
      worker->state = QStringLiteral("active");
      widget.setWorker(worker);
      clock.start();
      while (clock.elapsed() < 20) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    clock.start();
    const QString last = QStringLiteral("sim-w%1").arg(kSweptWorkers - 1, 3, 10, QChar('0'));
    while (!(table->item(0, 1) && table->item(0, 1)->text() == last))
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    lastToShownMs = clock.nsecsElapsed() / 1e6;
  }
  state.counters["reads"] = reads.load();
  state.counters["lastShownMs"] = lastToShownMs;
}
BENCHMARK(BM_HostConfigurationSelectionSweep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
