/*
 * Groups the selected instances by job before handing them to Python, and updates the instances
 * when the result contains "refresh.jobs".
 */
#include "plugin/impl/MenuPluginInstanceContext.h"

#include <QStringList>

#include "exception/EbzAssert.h"
#include "model/DataModelManager.h"

namespace plugin::impl {

void MenuPluginInstanceContext::generatePythonForContext_(const QVariant& selection,
                                                          const QString& attributeName) const {
  QMap<int, QVariantList> byJob;
  const QStringList elements = selection.toStringList();
  // The whole selection is checked for its single colon before any entry is read.
  for (const QString& element : elements) {
    EBZ_ASSERT(element.count(QLatin1Char(':')) == 1,
               QStringLiteral("Could not extract job/instance ids from %1").arg(element));
  }
  for (const QString& element : elements) {
    int jobId = 0, instanceId = 0;
    // An entry with a colon but no two numbers is skipped with idPair's warning.
    if (idPair(element, jobId, instanceId)) byJob[jobId].append(instanceId);
  }
  QVariantList groups;
  // Jobs come in ascending id order, instances in selection order: "7:2", "3:1", "7:5" give [[3,
  // [1]], [7, [2, 5]]].
  for (auto group = byJob.cbegin(); group != byJob.cend(); ++group)
    groups.append(QVariant(QVariantList{group.key(), QVariant(group.value())}));
  bind("instances", attributeName, {QVariant(groups)});
}

void MenuPluginInstanceContext::refreshContextObjects_(
    const QMap<QString, QVariant>& result) const {
  if (result.contains(QStringLiteral("refresh.jobs"))) model::DataModelManager::updateInstances();
}

}  // namespace plugin::impl
