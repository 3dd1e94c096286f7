#pragma once

#include "ui/panel/JobPanel.h"

namespace ui::widget {
class FixedWidthText;
class PropertiesWidget;
}  // namespace ui::widget

namespace ui::panel {

// Panels filled at once from what the selection reads: the package's fields, the callbacks,
// and the farm package's own fields of the job.

class JobPackagePanel : public JobPanel {
  Q_OBJECT

 public:
  JobPackagePanel(const JobSelection& selection, widget::PropertiesWidget* pane);
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;

 private:
  widget::PropertiesWidget* _pane;
};

class JobCallbacksPanel : public JobPanel {
  Q_OBJECT

 public:
  JobCallbacksPanel(const JobSelection& selection, widget::FixedWidthText* pane);
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;

 private:
  widget::FixedWidthText* _pane;
};

// Asked in the main Python context: blocks for one farm query.
class JobInternalsPanel : public JobPanel {
  Q_OBJECT

 public:
  JobInternalsPanel(const JobSelection& selection, widget::PropertiesWidget* pane);
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;

 private:
  widget::PropertiesWidget* _pane;
};

}  // namespace ui::panel
