// The graph layout against the dot program itself: same graph, same positions.

#include "ui/widget/util/graphLayout/LayoutCalculator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include <graphviz/cgraph.h>

#include "GraphFixtures.h"
#include "RecordingLogger.h"

using ui::widget::LayoutCalculator;

namespace {

// Node number -> the "pos" text that `dot -Tdot` gives it.
std::map<int, QString> dotPositions(const LayoutCalculator::Edges& edges, int nodeCount) {
  QProcess dot;
  dot.start(QStringLiteral("dot"), {QStringLiteral("-Tdot")});
  EXPECT_TRUE(dot.waitForStarted()) << "the dot program of graphviz is needed";
  dot.write(kilntest::dotText(edges, nodeCount));
  // dot reads the graph from its standard input until end of file, so without this close it would
  // keep waiting and the next wait would run into its two-minute limit.
  dot.closeWriteChannel();
  EXPECT_TRUE(dot.waitForFinished(120000));
  const QString out = QString::fromUtf8(dot.readAllStandardOutput());
  std::map<int, QString> positions;
  // With MultilineOption the ^ matches at every line start. A node line is a tab, the number, a
  // tab and a bracket; an edge line has "->" after its first number and so does not match. The
  // class [^\]]* also runs over line ends, which matters because dot spreads long attribute lists
  // over several lines.
  static const QRegularExpression node(QStringLiteral(R"(^\t(\d+)\t\[([^\]]*)\])"),
                                       QRegularExpression::MultilineOption);
  // The backslash before the last quote keeps the bracket and the quote apart; side by side they
  // would end the raw string early. To the regular expression it is a plain quote.
  static const QRegularExpression pos(QStringLiteral(R"(pos="([^"]*)\")"));
  for (auto it = node.globalMatch(out); it.hasNext();) {
    const auto match = it.next();
    const auto found = pos.match(match.captured(2));
    // A node without a position is left out of the map, so callers must compare the size before
    // looking up nodes.
    if (found.hasMatch()) positions[match.captured(1).toInt()] = found.captured(1);
  }
  return positions;
}

// Writes a position with five significant digits per coordinate, the form the "pos" text has:
// (72.0, 181.0) becomes "72,181". Comparing texts rather than numbers keeps dot's rounding from
// counting as a difference.
QString posText(const LayoutCalculator::Position& position) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5g,%.5g", double(position.first), double(position.second));
  return QString::fromLatin1(text);
}

// An empty graph is valid input and gives an empty map.
TEST(LayoutCalculator, NoNodesGiveNoPositions) {
  EXPECT_TRUE(LayoutCalculator({}, 0).positions().empty());
}

// Without edges nothing puts one node above another, so all four share node 0's y and must differ
// in x.
TEST(LayoutCalculator, NodesWithoutEdgesAreAllPlacedOnOneRank) {
  const LayoutCalculator layout({}, 4);
  ASSERT_EQ(layout.positions().size(), 4u);
  std::vector<float> xs;
  for (const auto& [node, position] : layout.positions()) {
    EXPECT_EQ(position.second, layout.positions().at(0).second) << node;
    xs.push_back(position.first);
  }
  // adjacent_find compares neighbours alone, so equal x values are found only after sorting.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(std::adjacent_find(xs.begin(), xs.end()), xs.end()) << "two boxes on one spot";
}

// The pair names the head first and the tail second. Node 1, the tail, has the same x as node 0
// and lies 181 - 36 = 145 points higher, as y grows upwards; x = 72 is half of a 144-point box.
TEST(LayoutCalculator, TailLiesTwoRanksAboveHead) {
  // Edge (0, 1): from node 1 to node 0.
  const LayoutCalculator layout({{0, 1}}, 2);
  EXPECT_EQ(layout.positions().at(0), (LayoutCalculator::Position{72.0f, 36.0f}));
  EXPECT_EQ(layout.positions().at(1), (LayoutCalculator::Position{72.0f, 181.0f}));
}

// One graph to lay out both ways. The name becomes part of the test's name, so it must be unique
// and made of characters googletest accepts there.
struct GraphCase {
  const char* name;
  LayoutCalculator::Edges edges;
  // May exceed the number of nodes that edges mention: "loneNodesAndCycle" has 6 nodes, of which
  // 3, 4 and 5 are in no edge.
  int nodeCount;
};

class LayoutMatchesDot : public testing::TestWithParam<GraphCase> {};

TEST_P(LayoutMatchesDot, PositionsEqualThoseOfTheDotProgram) {
  const GraphCase& graph = GetParam();
  const LayoutCalculator layout(graph.edges, graph.nodeCount);
  const auto expected = dotPositions(graph.edges, graph.nodeCount);
  // The size checks end the test when dot gave no or too few positions, before at() in the loop
  // could throw on a missing node.
  ASSERT_EQ(expected.size(), size_t(graph.nodeCount));
  ASSERT_EQ(layout.positions().size(), size_t(graph.nodeCount));
  for (const auto& [node, position] : layout.positions()) {
    EXPECT_EQ(posText(position), expected.at(node)) << "node " << node;
  }
}

// The last argument names each instance after its graph instead of an index, so a failure shows
// which graph differs. The cycle between nodes 0 and 1 is there because ranking has to turn one of
// its edges round.
INSTANTIATE_TEST_SUITE_P(
    Graphs, LayoutMatchesDot,
    testing::Values(GraphCase{"oneEdge", {{0, 1}}, 2},
                    // Repeated edges all reach the layout: three between the same pair.
                    GraphCase{"repeatedEdges", {{0, 1}, {0, 1}, {0, 1}, {2, 1}}, 3},
                    GraphCase{"diamond", {{1, 0}, {2, 0}, {3, 1}, {3, 2}}, 4},
                    GraphCase{"loneNodesAndCycle", {{1, 0}, {0, 1}, {2, 1}}, 6},
                    GraphCase{"chain", kilntest::chainGraph(40), 40},
                    GraphCase{"random", kilntest::randomGraph(60, 7), 60}),
    [](const auto& info) { return std::string(info.param.name); });

// Beyond 100000 points the "pos" text keeps five digits; the positions must not.
TEST(LayoutCalculator, WideGroupsKeepFullPrecision) {
  // 700 boxes at a spacing of 162 points span 699 * 162 = 113238 points, enough to pass the 100000
  // mark. With five digits a value such as 113148 would come back as 113150 and the spacing would
  // no longer be even.
  const int members = 700;
  const LayoutCalculator layout(kilntest::fanGraph(members + 2), members + 2);
  std::vector<float> xs;
  for (int i = 1; i <= members; ++i) xs.push_back(layout.positions().at(i).first);
  std::sort(xs.begin(), xs.end());
  // Makes sure the graph really is wide enough; below this limit five digits would do and the test
  // would prove nothing.
  ASSERT_GT(xs.back(), 100000.0f);
  for (size_t i = 1; i < xs.size(); ++i) {
    // Boxes of 144 points with graphviz's 18-point gap between them.
    ASSERT_EQ(xs[i] - xs[i - 1], 162.0f) << "between " << xs[i - 1] << " and " << xs[i];
  }
}

// graphviz's text layout plug-in reads a font name freed with the previous context: layouts
// must not load it (boxes of a fixed size need no text metrics).
TEST(LayoutCalculator, LayoutsLoadNoTextLayoutPlugin) {
  // Two layouts in a row, since the trouble described above needs an earlier context.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(LayoutCalculator({{0, 1}}, 2).positions().size(), 2u);
  // Linux lists here the files mapped into the process, shared libraries included, so a plug-in
  // that was loaded and kept shows up by name.
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray loaded = maps.readAll();
  // Finding the dot plug-in shows that plug-ins are visible in this list; without that, the
  // missing pango entry would mean nothing.
  EXPECT_TRUE(loaded.contains("gvplugin_dot_layout"));
  EXPECT_FALSE(loaded.contains("gvplugin_pango"));
}

TEST(LayoutCalculator, GraphvizMessagesGoToTheLogAsWarnings) {
  kilntest::RecordingLog log({QStringLiteral("WARNING")});
  // The layout itself must log nothing, as exactly one line is expected after the direct agerr
  // call. That line holds graphviz's "Warning: " prefix and the text together as one record,
  // without the closing newline.
  const LayoutCalculator layout({}, 1);
  agerr(AGWARN, "%s\n", "node 0 too small");
  ASSERT_EQ(log->lines().size(), 1) << log->messages().join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(log->lines()[0].level, QStringLiteral("WARNING"));
  EXPECT_EQ(log->lines()[0].message, QStringLiteral("graphviz: Warning: node 0 too small"));
}

// graphviz keeps global state: layouts started on several threads at once take turns.
TEST(LayoutCalculator, LayoutsOnSeveralThreadsEqualOneAlone) {
  const auto edges = kilntest::randomGraph(150, 3);
  const auto alone = LayoutCalculator(edges, 150).positions();
  // Sized before any thread starts: the threads keep references to these elements, and a growing
  // vector would move them.
  std::vector<std::map<int, LayoutCalculator::Position>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // Capturing the loop reference by reference binds to the vector element, so it stays valid
    // after the iteration ends. Each thread writes to its own element and only reads the shared
    // edges, so the test needs no lock.
    threads.emplace_back([&result, &edges] { result = LayoutCalculator(edges, 150).positions(); });
  }
  // Joining must come before the results are read, and before the vector of threads is destroyed,
  // as destroying a joinable std::thread terminates the program.
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, alone);
}

}  // namespace
