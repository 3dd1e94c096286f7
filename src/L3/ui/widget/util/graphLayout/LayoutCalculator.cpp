#include "ui/widget/util/graphLayout/LayoutCalculator.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>

#include <QString>
#include <array>
#include <cstdio>
#include <memory>
#include <mutex>

#include "config/Constants.h"
#include "logging/LogManager.h"

extern "C" gvplugin_library_t gvplugin_dot_layout_LTX_library;

namespace ui::widget {

namespace {

// graphviz keeps global state (error hooks, the layout's scratch data), so layouts take turns.
std::mutex& graphvizLock() {
  static std::mutex lock;
  return lock;
}

// graphviz hands a message over in fragments ("Warning", ": ", the text): one log line per line.
int logGraphvizMessage(char* fragment) {
  static std::mutex lock;
  static QString pending;
  std::lock_guard guard(lock);
  pending += QString::fromLocal8Bit(fragment);
  qsizetype end;
  while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
    const QString line = pending.left(end).trimmed();
    pending.remove(0, end + 1);
    if (!line.isEmpty()) {
      KILN_LOG(config::constants::logLevelWarning, QStringLiteral("graphviz: %1").arg(line));
    }
  }
  return 0;
}

// The 2.42 interface takes writable strings for names and values it only reads.
char* text(const char* literal) {
  return const_cast<char*>(literal);
}

struct ContextFree {
  void operator()(GVC_t* context) const { gvFreeContext(context); }
};
struct GraphClose {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};

}  // namespace

LayoutCalculator::LayoutCalculator(const Edges& edges, int nodeCount) : _edges(edges) {
  if (nodeCount <= 0) return;
  std::lock_guard guard(graphvizLock());
  agseterrf(logGraphvizMessage);

  // No plug-ins from graphviz's configuration, only the dot layout: its text layout plug-in
  // keeps a font name of the previous context after that context freed it (a use after free
  // from the second layout of a process on), and boxes of a fixed size need no text metrics.
  std::unique_ptr<GVC_t, ContextFree> context(gvContextPlugins(nullptr, 0));
  gvAddLibrary(context.get(), &gvplugin_dot_layout_LTX_library);
  std::unique_ptr<Agraph_t, GraphClose> graph(agopen(text("g"), Agdirected, nullptr));

  // Every node and edge takes the same values: the graph's defaults, set once.
  agattr(graph.get(), AGNODE, text("fixedsize"), text("true"));
  agattr(graph.get(), AGNODE, text("height"), text("1"));
  agattr(graph.get(), AGNODE, text("width"), text("2"));
  agattr(graph.get(), AGNODE, text("shape"), text("rect"));
  agattr(graph.get(), AGEDGE, text("minlen"), text("2"));
  std::vector<Agnode_t*> nodes(static_cast<size_t>(nodeCount));
  std::array<char, 16> name{};
  for (int i = 0; i < nodeCount; ++i) {
    std::snprintf(name.data(), name.size(), "%d", i);
    nodes[static_cast<size_t>(i)] = agnode(graph.get(), name.data(), 1);
  }
  for (const auto& [head, tail] : _edges) {
    agedge(graph.get(), nodes[static_cast<size_t>(tail)], nodes[static_cast<size_t>(head)], nullptr,
           1);
  }

  if (gvLayout(context.get(), graph.get(), "dot") != 0) {
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("graphviz could not lay out %1 nodes").arg(nodeCount));
    return;
  }
  // Read from the layout itself, not from "pos" texts written for them: those keep five
  // significant digits, which loses the units beyond 100000 points (wide groups), and writing
  // them for every edge's spline is a good part of a large layout's time.
  for (int i = 0; i < nodeCount; ++i) {
    const pointf& centre = ND_coord(nodes[static_cast<size_t>(i)]);
    _positions[i] = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
  }
  gvFreeLayout(context.get(), graph.get());
}

}  // namespace ui::widget
