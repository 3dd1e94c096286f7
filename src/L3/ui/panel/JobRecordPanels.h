#pragma once

#include "ui/panel/JobPanel.h"

namespace ui::widget {
class FixedWidthText;
class PropertiesWidget;
}  // namespace ui::widget

namespace ui::panel {

// A panel filled at once from what the selection reads; no job clears it.
template <class Pane>
class JobRecordPanel : public JobPanel {
 public:
  using Fill = void (*)(Pane* pane, const type::KilnJob& job);

  JobRecordPanel(const JobSelection& selection, Pane* pane, Fill fill)
      : JobPanel(selection), _pane(pane), _fill(fill) {}

  void showJob(const std::shared_ptr<type::KilnJob>& job) override;

 private:
  Pane* _pane;
  Fill _fill;
};

extern template class JobRecordPanel<widget::PropertiesWidget>;
extern template class JobRecordPanel<widget::FixedWidthText>;

// The package's fields of the job.
void fillJobPackage(widget::PropertiesWidget* pane, const type::KilnJob& job);
// Its callbacks, pretty-printed.
void fillJobCallbacks(widget::FixedWidthText* pane, const type::KilnJob& job);
// The farm package's own fields of the job, asked in the main Python context: blocks for one
// farm query.
void fillJobInternals(widget::PropertiesWidget* pane, const type::KilnJob& job);

}  // namespace ui::panel
