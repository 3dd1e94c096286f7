#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "ui/panel/JobHistoryPanel.h"
#include "ui/panel/JobPropertiesPanel.h"
#include "ui/panel/JobRecordPanels.h"
#include "ui/panel/JobSelection.h"
#include "ui/panel/LogPanes.h"
#include "ui/panel/PreviewPanel.h"
#include "ui/panel/ThumbnailsPanel.h"
#include "ui/panel/TimeGraphsPanel.h"

namespace ui {
class KilnUIMainWindowForm;
}

namespace ui::panel {

// The controllers of the main window's job-detail panels over the form's widgets, and the
// selection they follow. The window owns it and says when the selection changes.
struct JobDetailPanels {
  JobDetailPanels(KilnUIMainWindowForm& form, std::function<bool()> closing);

  // The panels filled from the record and its history, in the order a selection fills them.
  QList<JobPanel*> recordPanels();

  JobSelection selection;
  JobPropertiesPanel properties;
  JobHistoryPanel history;
  JobRecordPanel<widget::PropertiesWidget> package;
  JobRecordPanel<widget::FixedWidthText> callbacks;
  JobRecordPanel<widget::PropertiesWidget> internals;
  TimeGraphsPanel timeGraphs;
  LogPanes logs;
  ThumbnailsPanel thumbnails;
  PreviewPanel preview;
};

}  // namespace ui::panel
