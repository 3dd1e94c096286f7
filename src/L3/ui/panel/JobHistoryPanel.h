#pragma once

#include "model/JobHistory.h"
#include "ui/panel/JobPanel.h"

namespace model {
class InstanceItem;
}
namespace ui::widget {
class FixedWidthText;
}

namespace ui::panel {

// The history pane, and the history of the selected job that the log panes and the time graphs
// read: the job's lines, or one instance's once an instance is picked.
// The kept history lives on the GUI thread and needs no lock: a history task builds a history of
// its own and hands it over by value through a queued call, which replaces the kept one here;
// readers on the GUI thread take it, and pool tasks get a copy taken on the GUI thread. The
// records are never changed once built, so copies on two threads share them safely.
class JobHistoryPanel : public JobPanel {
  Q_OBJECT

 public:
  JobHistoryPanel(const JobSelection& selection, widget::FixedWidthText* pane);

  // The job's history is read on the pool; the pane shows it unless an instance was picked
  // meanwhile.
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;
  // -1 clears the pane.
  void showJobHistory(int jobId);
  void showInstance(const std::shared_ptr<model::InstanceItem>& item);

  // Replaced as a whole; `jobId` names the job it describes (-1: none known).
  void setHistory(const model::JobHistory& history, int jobId = -1);
  // Copies, which a pool task may keep while a newer history arrives.
  model::JobHistory history() const;
  // The history when it describes the job, else an empty one.
  model::JobHistory historyOf(int jobId) const;

 signals:
  // The job's lines for the current selection; the pane takes them one turn later.
  void textReady(QString text);
  // A history arrived for the current selection.
  void historyChanged();

 private:
  widget::FixedWidthText* _pane;
  model::JobHistory _history;
  int _jobId = -1;
  bool _instanceShown = false;
};

}  // namespace ui::panel
