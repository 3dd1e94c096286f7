#pragma once

#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace ui::widget {

// Places the nodes 0 .. n-1 of a small directed graph with graphviz's "dot" engine. All the work
// happens in the constructor; nothing of graphviz outlives it. An edge (first, second) runs from
// node second (tail) to node first (head), at least two ranks apart.
class LayoutCalculator {
 public:
  using Edges = std::vector<std::tuple<int, int>>;
  // Node centre in points, y growing upwards, as the layout gives it.
  using Position = std::pair<float, float>;

  LayoutCalculator(const Edges& edges, int nodeCount);

  // One entry per node number.
  const std::map<int, Position>& positions() const { return _positions; }

 private:
  Edges _edges;
  std::map<int, Position> _positions;
};

}  // namespace ui::widget
