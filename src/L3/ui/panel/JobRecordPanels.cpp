/*
 * Fills record panels on the caller's thread: showJob() clears the pane without a job, else passes
 * the pane and the record to the fill function the panel was built with. Package and callbacks are
 * formatted from the record passed in, while the internals are fetched through Python.
 */
#include "ui/panel/JobRecordPanels.h"

#include "type/KilnJob.h"
#include "ui/util/JobDetails.h"
#include "ui/util/PrettyPrintCallbacks.h"
#include "ui/widget/FixedWidthText.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/util/PropertyRows.h"
#include "util/PythonContext.h"

namespace ui::panel {

namespace {

void setRecordSection(widget::PropertiesWidget* table, const QList<QPair<QString, QString>>& rows) {
  table->setData({widget::PropertySection{QString(), rows}});
}

}  // namespace

template <class Pane>
void JobRecordPanel<Pane>::showJob(const std::shared_ptr<type::KilnJob>& job) {
  if (!job)
    _pane->clear();
  else
    _fill(_pane, *job);
}

// The body of showJob() is defined in this file and the header declares these two instantiations
// extern, so a panel over another pane type needs its own line here to link.
template class JobRecordPanel<widget::PropertiesWidget>;
template class JobRecordPanel<widget::FixedWidthText>;

void fillJobPackage(widget::PropertiesWidget* pane, const type::KilnJob& job) {
  setRecordSection(pane, ::ui::jobPackageRows(job));
}

void fillJobCallbacks(widget::FixedWidthText* pane, const type::KilnJob& job) {
  QString text;
  ::ui::prettyPrintCallbacks(job.callbacks, text);
  pane->setText(text);
}

void fillJobInternals(widget::PropertiesWidget* pane, const type::KilnJob& job) {
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  // The id goes in as a value; a failing query leaves the emptied dictionary, never the last
  // job's.
  context.addVariable(QStringLiteral("kilnInternalsJobId"), job.id);
  context.evalScript(
      QStringLiteral("import datetime\n"
                     "jobinfo = {}\n"
                     "jobinfo = zx.jobinfo(id=kilnInternalsJobId)[0]\n"
                     "jobinfo['lastupdate'] = "
                     "str(datetime.datetime.fromtimestamp(jobinfo['lastupdate']))\n"));
  // The main context outlives this call, so the helper name is taken out again; `jobinfo` stays
  // until the next call empties it.
  context.removeVariable(QStringLiteral("kilnInternalsJobId"));
  const QVariantMap jobinfo = context.getVariable(QStringLiteral("jobinfo")).toMap();
  setRecordSection(pane, widget::propertyRowsFromMap(::ui::internalDetails(jobinfo)));
}

}  // namespace ui::panel
