/*
 * Wires the job-detail panels to the form's widgets and to the one selection they share.
 */
#include "ui/panel/JobDetailPanels.h"

#include "ui/KilnUIMainWindowForm.h"

namespace ui::panel {

// Members are built in the order the struct declares them, whatever the order here: `selection`
// has to stay ahead of the panels that are handed it, and `history` ahead of `timeGraphs` and
// `logs`.
JobDetailPanels::JobDetailPanels(KilnUIMainWindowForm& form, std::function<bool()> closing)
    : properties(selection, form.jobPropertiesText),
      history(selection, form.jobHistoryText),
      package(selection, form.jobPackageText, &fillJobPackage),
      callbacks(selection, form.jobCallbacksText, &fillJobCallbacks),
      internals(selection, form.jobInternalDetailsText, &fillJobInternals),
      timeGraphs(selection, history, form.timeGraph),
      logs(selection, history, form.stdoutBookmarkText, form.stderrBookmarkText),
      thumbnails(selection, form.thumbnailViewer, form.thumbnailSizeSlider),
      preview(selection, form.previewDock, form.previewWidget, std::move(closing)) {}

QList<JobPanel*> JobDetailPanels::recordPanels() {
  return {&properties, &history, &package, &callbacks, &internals, &timeGraphs};
}

}  // namespace ui::panel
