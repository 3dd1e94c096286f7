#pragma once

#include "ui/panel/JobPanel.h"

class QPlainTextEdit;

namespace ui::panel {

// The job's properties text, built on the pool from a copy of the record; the average frame
// time worked out on the way is kept on the selected job.
class JobPropertiesPanel : public JobPanel {
  Q_OBJECT

 public:
  JobPropertiesPanel(const JobSelection& selection, QPlainTextEdit* pane);
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;

 signals:
  // The text for the current selection; the pane takes it one turn of the event loop later.
  void textReady(QString text);

 private:
  QPlainTextEdit* _pane;
};

}  // namespace ui::panel
