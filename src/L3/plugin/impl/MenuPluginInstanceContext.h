#pragma once

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// Selected "job id:instance id" texts as zx.ZxUISubjob objects in uiInstances: one query
// per job, in ascending job order, each job's instances in selection order.
class MenuPluginInstanceContext : public IMenuPluginContext {
 protected:
  void generatePythonForContext_(const QVariant& selection,
                                 const QString& attributeName) const override;
  void refreshContextObjects_(const QMap<QString, QVariant>& result) const override;
  QString name_() const override { return QStringLiteral("instances"); }
  QString contextUIString_() const override { return QStringLiteral("uiInstances"); }
};

}  // namespace plugin::impl
