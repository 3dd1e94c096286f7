#pragma once

#include "ui/panel/JobPanel.h"

namespace ui::widget {
class TimeGraphWidget;
}

namespace ui::panel {

class JobHistoryPanel;

// The job's time graphs, drawn from its history: again whenever that arrives. A bar and a label
// per frame cost more than the rest of a selection, so hidden graphs only drop what they held
// (never another job's) and are drawn when they show.
class TimeGraphsPanel : public JobPanel {
  Q_OBJECT

 public:
  // No graph widget: the panel does nothing.
  TimeGraphsPanel(const JobSelection& selection, const JobHistoryPanel& history,
                  widget::TimeGraphWidget* graph);

  void showJob(const std::shared_ptr<type::KilnJob>& job) override;
  // Draws them now, shown or not.
  void draw(const std::shared_ptr<type::KilnJob>& job);
  // Their dock showed: draws the selected job when it was put off.
  void shown();
  bool pending() const { return _pending; }

 private:
  const JobHistoryPanel& _history;
  widget::TimeGraphWidget* _graph;
  bool _pending = false;
};

}  // namespace ui::panel
