/*
 * Turns the selected frames into one job id and a list of agenda indexes for Python, and updates
 * the frames when the result asks for it.
 */
#include "plugin/impl/MenuPluginFrameContext.h"

#include <QStringList>

#include "model/DataModelManager.h"

namespace plugin::impl {

void MenuPluginFrameContext::generatePythonForContext_(const QVariant& selection,
                                                       const QString& attributeName) const {
  int jobId = 0;
  QVariantList indexes;
  for (const QString& element : selection.toStringList()) {
    int entryJob = 0, workId = 0;
    if (!idPair(element, entryJob, workId)) continue;
    // Only the first readable entry sets the job: "12:1" and "12:4" give job 12 with indexes 0 and
    // 3.
    if (indexes.isEmpty()) jobId = entryJob;
    // Work ids count from 1, the agenda from 0.
    indexes.append(workId - 1);
  }
  bind("frames", attributeName, {jobId, QVariant(indexes)});
}

void MenuPluginFrameContext::refreshContextObjects_(const QMap<QString, QVariant>& result) const {
  if (result.contains(QStringLiteral("refresh.jobs"))) model::DataModelManager::updateFrames();
}

}  // namespace plugin::impl
