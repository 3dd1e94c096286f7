// The log viewer, the job history and the time graphs at farm sizes, each beside a plain
// reference: QPlainTextEdit::setPlainText of the same text, or a plain loop over the same
// records.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "OwnSettings.h"
#include "model/JobHistory.h"
#include "type/KilnJob.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/TimeGraphWidget.h"

namespace {

const int kManyLines = zxbench::sized(1000000, 2000);
const int kFewLines = zxbench::sized(9999, 99);
const int kHistory = zxbench::sized(100000, 1000);
const int kFrames = zxbench::sized(50000, 500);

// Log lines of about 100 characters, numbered, with a keyword now and then.
QStringList logLines(int count) {
  QStringList lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i)
    lines.append(
        QStringLiteral("%1 render frame %2 tile %3 %4 sampled pixels in %5 ms, memory %6 MB")
            .arg(i % 97 == 0 ? QStringLiteral("WARNING:") : QStringLiteral("INFO:"))
            .arg(i)
            .arg(i % 64)
            .arg(i * 37 % 100000, 6)
            .arg(i % 1000, 4)
            .arg(i % 4096, 5)
            .leftJustified(100, u'.'));
  return lines;
}

const QStringList& millionLines() {
  static const QStringList lines = logLines(kManyLines);
  return lines;
}

void BM_ViewerSetText(benchmark::State& state) {
  const QStringList lines =
      state.range(0) == kManyLines ? millionLines() : logLines(int(state.range(0)));
  ui::widget::BookmarkText viewer;
  for (auto _ : state) {
    viewer.setText(lines, 0);
    state.PauseTiming();
    viewer.setText({}, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ViewerSetText)->Arg(kManyLines)->Arg(kFewLines)->Unit(benchmark::kMillisecond);

// The lines numbered as the viewer shows them, those that hold the filter text alone: right
// aligned to the width of the number after the last line.
QString numbered(const QStringList& lines, const QString& filter = QString()) {
  const qsizetype width = QString::number(lines.size() + 1).size();
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!filter.isEmpty() && !lines[i].contains(filter, Qt::CaseInsensitive)) continue;
    if (!text.isEmpty()) text += u'\n';
    text += QString::number(i + 1).rightJustified(width) + QStringLiteral(":  ") + lines[i];
  }
  return text;
}

// One keystroke in the filter field of a viewer that shows the million lines, beside its
// reference: a plain text pane that shows the same million lines given the lines that match.
void BM_ViewerFilterKeystroke(benchmark::State& state) {
  const QString filter = QStringLiteral("9");
  const QString all = numbered(millionLines());
  const QString matching = numbered(millionLines(), filter);
  ui::widget::BookmarkText viewer;
  viewer.setText(millionLines(), 0);
  QPlainTextEdit pane;
  pane.setReadOnly(true);
  pane.setLineWrapMode(QPlainTextEdit::NoWrap);
  pane.setPlainText(all);
  double keystroke = 0;
  double plain = 0;
  for (auto _ : state) {
    double begin = zxbench::cpuSeconds();
    viewer.filterField()->setText(filter);
    keystroke += zxbench::cpuSeconds() - begin;
    begin = zxbench::cpuSeconds();
    pane.setPlainText(matching);
    plain += zxbench::cpuSeconds() - begin;
    state.PauseTiming();
    // Out of the loop: the timing cannot resume after an error.
    if (viewer.textPane()->toPlainText() != matching) {
      state.SkipWithError("other lines shown");
      break;
    }
    viewer.filterField()->clear();
    pane.setPlainText(all);
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["keystroke_ms"] = 1000 * keystroke / runs;
  state.counters["set_plain_text_ms"] = 1000 * plain / runs;
  state.counters["keystroke/plain"] = keystroke / plain;
}
BENCHMARK(BM_ViewerFilterKeystroke)->Unit(benchmark::kMillisecond);

// The reference: the same numbered text straight into a plain text pane.
void BM_PlainSetPlainText(benchmark::State& state) {
  const QStringList lines =
      state.range(0) == kManyLines ? millionLines() : logLines(int(state.range(0)));
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i)
    text += QString::number(i + 1).rightJustified(7) + QStringLiteral(":  ") + lines[i] + u'\n';
  QPlainTextEdit pane;
  pane.setReadOnly(true);
  pane.setLineWrapMode(QPlainTextEdit::NoWrap);
  for (auto _ : state) {
    pane.setPlainText(text);
    state.PauseTiming();
    pane.setPlainText(QString());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainSetPlainText)->Arg(kManyLines)->Arg(kFewLines)->Unit(benchmark::kMillisecond);

ZxHistoryList& historyRecords() {
  static ZxHistoryList* list = [] {
    auto* made = new ZxHistoryList;
    for (int i = 0; i < kHistory; ++i) {
      auto* record = new ZxHistory;
      record->jobid(4711);
      record->stamp(ZxTime(1704445387 + i, 1));
      if (i % 2) {
        record->subid(i % 50);
        record->workid(ZxString(std::to_string(i / 2 % 5000).c_str()));
        record->comment(
            i % 4 == 1
                ? ZxString(("running subjob: 4711." + std::to_string(i % 50) + " on host").c_str())
                : ZxString("work complete"));
      } else {
        record->subid(i % 50);
        record->comment("subjob state: running");
      }
      made->append(record);
    }
    return made;
  }();
  return *list;
}

void BM_JobHistoryBuild(benchmark::State& state) {
  const ZxHistoryList& list = historyRecords();
  for (auto _ : state) benchmark::DoNotOptimize(model::JobHistory(list));
}
BENCHMARK(BM_JobHistoryBuild)->Unit(benchmark::kMillisecond);

// The reference: each record copied once into a list.
void BM_HistoryPlainLoop(benchmark::State& state) {
  const ZxHistoryList& list = historyRecords();
  for (auto _ : state) {
    std::vector<ZxHistory> copies;
    copies.reserve(list.length());
    for (int i = 0; i < list.length(); ++i) copies.push_back(*list.get(i));
    benchmark::DoNotOptimize(copies.data());
  }
}
BENCHMARK(BM_HistoryPlainLoop)->Unit(benchmark::kMillisecond);

// 50k frames on 500 instances and 100k state events, as the graphs read them.
struct Timeline {
  std::shared_ptr<type::KilnJob> job = std::make_shared<type::KilnJob>();
  QList<QString> lines;
};

const Timeline& timeline() {
  static const Timeline made = [] {
    Timeline t;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1704445387);
    t.job->id = 4711;
    t.job->timeStart = start;
    t.job->timeComplete = start.addSecs(200000);
    t.job->lastUpdate = start.addSecs(200000);
    for (int i = 0; i < kFrames; ++i) {
      type::KilnWork work;
      work.status = QStringLiteral("complete");
      work.timeStart = start.addSecs(i * 4);
      work.timeComplete = start.addSecs(i * 4 + 3);
      work.subId = i % 500;
      t.job->agenda.append(work);
    }
    for (int i = 0; i < 500; ++i) {
      type::KilnSubJob instance;
      instance.id = i;
      t.job->subJobs.append(instance);
    }
    ZxHistoryList list;
    for (int i = 0; i < kHistory; ++i) {
      auto* record = new ZxHistory;
      record->jobid(4711);
      record->subid(i % 500);
      record->stamp(ZxTime(1704445387 + i * 2, 1));
      record->comment(i % 3 ? "subjob state: running" : "subjob state: complete");
      list.append(record);
    }
    t.lines = model::JobHistory(list).jobHistory();
    return t;
  }();
  return made;
}

void BM_TimelineEvents(benchmark::State& state) {
  const Timeline& t = timeline();
  ui::widget::TimeGraphWidget graph;
  graph.setHistory(t.lines);
  graph.setJob(t.job);
  for (auto _ : state) benchmark::DoNotOptimize(graph.calculateInstanceAdjustValues());
}
BENCHMARK(BM_TimelineEvents)->Unit(benchmark::kMillisecond);

// The reference: one pass over the same events' times.
void BM_TimelinePlainLoop(benchmark::State& state) {
  const Timeline& t = timeline();
  ui::widget::TimeGraphWidget graph;
  graph.setHistory(t.lines);
  for (auto _ : state) {
    qint64 sum = 0;
    for (const auto& event : graph.instanceEvents()) sum += event.time.toSecsSinceEpoch();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TimelinePlainLoop)->Unit(benchmark::kMillisecond);

// Reading the 100k history lines into events, and drawing both graphs.
void BM_TimelineReadAndDraw(benchmark::State& state) {
  const Timeline& t = timeline();
  ui::widget::TimeGraphWidget graph;
  for (auto _ : state) {
    graph.setHistory(t.lines);
    graph.setJob(t.job);
    graph.initGraphs();
  }
}
BENCHMARK(BM_TimelineReadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(zxbench::sized(2, 1));

}  // namespace

int main(int argc, char** argv) {
  return runWidgetBenchmarks(argc, argv);
}
