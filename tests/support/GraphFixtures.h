#pragma once

#include <QByteArray>
#include <random>
#include <tuple>
#include <vector>

namespace kilntest {

// Edges as the graph layout takes them: (head, tail).
using GraphEdges = std::vector<std::tuple<int, int>>;

// 0 <- 1 <- 2 ...: each node waits on the one before it.
inline GraphEdges chainGraph(int nodeCount) {
  GraphEdges edges;
  for (int i = 1; i < nodeCount; ++i) edges.emplace_back(i - 1, i);
  return edges;
}

// One node, all others but the last waiting on it, the last waiting on all of those.
inline GraphEdges fanGraph(int nodeCount) {
  GraphEdges edges;
  for (int i = 1; i < nodeCount - 1; ++i) edges.emplace_back(0, i);
  for (int i = 1; i < nodeCount - 1; ++i) edges.emplace_back(i, nodeCount - 1);
  return edges;
}

// Every node after the first waits on one or two earlier nodes, the same for the same seed.
inline GraphEdges randomGraph(int nodeCount, unsigned seed) {
  std::mt19937 random(seed);
  GraphEdges edges;
  for (int i = 1; i < nodeCount; ++i) {
    const int count = i > 1 ? 1 + int(random() % 2) : 1;
    for (int k = 0; k < count; ++k) edges.emplace_back(int(random() % unsigned(i)), i);
  }
  return edges;
}

// The graph as a dot file with the graph layout's node and edge attributes.
inline QByteArray dotText(const GraphEdges& edges, int nodeCount) {
  QByteArray text = "digraph g {\nnode [fixedsize=true, height=1, width=2, shape=rect];\n";
  for (int i = 0; i < nodeCount; ++i) text += QByteArray::number(i) + ";\n";
  for (const auto& [head, tail] : edges) {
    text += QByteArray::number(tail) + " -> " + QByteArray::number(head) + " [minlen=2];\n";
  }
  return text + "}\n";
}

}  // namespace kilntest
