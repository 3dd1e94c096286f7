#include "ui/panel/TimeGraphsPanel.h"

#include "type/KilnJob.h"
#include "ui/panel/JobHistoryPanel.h"
#include "ui/widget/TimeGraphWidget.h"

namespace ui::panel {

TimeGraphsPanel::TimeGraphsPanel(const JobSelection& selection, const JobHistoryPanel& history,
                                 widget::TimeGraphWidget* graph)
    : JobPanel(selection), _history(history), _graph(graph) {
  // Until the job's own history arrives the graphs were fed the one held at selection time.
  connect(&history, &JobHistoryPanel::historyChanged, this, [this] {
    if (_selection.job()) showJob(_selection.job());
  });
}

void TimeGraphsPanel::showJob(const std::shared_ptr<type::KilnJob>& job) {
  if (!_graph || !hidden(_graph)) {
    draw(job);
    return;
  }
  _pending = true;
  _graph->setHistory(QStringList());
}

void TimeGraphsPanel::draw(const std::shared_ptr<type::KilnJob>& job) {
  if (!_graph) return;
  _pending = false;
  // None rather than the last job's until the job's own arrives. The history is this thread's
  // own: the history task hands its result over by a queued call.
  _graph->setHistory(job ? _history.historyOf(job->id).instanceEventLines() : QStringList());
  _graph->setJob(job);
  _graph->initGraphs();
}

void TimeGraphsPanel::shown() {
  if (_pending) draw(_selection.job());
}

}  // namespace ui::panel
