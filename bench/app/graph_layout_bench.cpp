// The dependency graph's layout on 2000-node graphs (a chain, one or two random dependencies per
// node, a fan one -> 1998 -> one) beside the dot program laying out the same graph: the counter
// "ratio" is the calculator's CPU time over the program's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QProcess>

#include "BenchMeasure.h"
#include "BenchSize.h"
#include "GraphFixtures.h"
#include "ui/widget/util/graphLayout/LayoutCalculator.h"

namespace {

using ui::widget::LayoutCalculator;

const int nodeCount = zxbench::sized(2000, 50);

kilntest::GraphEdges graphOf(int kind) {
  switch (kind) {
    case 0:
      return kilntest::chainGraph(nodeCount);
    case 1:
      return kilntest::randomGraph(nodeCount, 1);
    default:
      return kilntest::fanGraph(nodeCount);
  }
}

double childCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of the dot program laying out the graph; negative when it did not run.
double runDot(const QByteArray& text) {
  const double start = childCpuSeconds();
  QProcess dot;
  dot.start(QStringLiteral("dot"), {QStringLiteral("-Tplain")});
  dot.write(text);
  dot.closeWriteChannel();
  if (!dot.waitForFinished(-1) || dot.exitCode() != 0) return -1;
  return childCpuSeconds() - start;
}

void BM_GraphLayout(benchmark::State& state) {
  const auto edges = graphOf(int(state.range(0)));
  const QByteArray text = kilntest::dotText(edges, nodeCount);
  // The two take turns at going first, so a change of machine load mid-run favours neither.
  static int turn = 0;
  double calculator = 0, program = 0;
  for (auto _ : state) {
    const bool dotFirst = turn++ % 2 == 1;
    double dot = dotFirst ? runDot(text) : 0;
    const double start = zxbench::cpuSeconds();
    const LayoutCalculator layout(edges, nodeCount);
    benchmark::DoNotOptimize(layout.positions().size());
    calculator += zxbench::cpuSeconds() - start;
    if (!dotFirst) dot = runDot(text);
    if (dot < 0) return state.SkipWithError("the dot program did not run");
    program += dot;
  }
  const double runs = double(state.iterations());
  state.counters["calculator_s"] = calculator / runs;
  state.counters["dot_s"] = program / runs;
  state.counters["ratio"] = program > 0 ? calculator / program : 0;
  state.SetLabel(state.range(0) == 0 ? "chain" : state.range(0) == 1 ? "random" : "fan");
}

}  // namespace

BENCHMARK(BM_GraphLayout)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
