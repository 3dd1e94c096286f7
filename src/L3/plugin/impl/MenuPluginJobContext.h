#pragma once

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// Selected job ids as zx.ZxUIJob objects in uiJobs, from one query.
class MenuPluginJobContext : public IMenuPluginContext {
 protected:
  void generatePythonForContext_(const QVariant& selection,
                                 const QString& attributeName) const override;
  void refreshContextObjects_(const QMap<QString, QVariant>& result) const override;
  QString name_() const override { return QStringLiteral("jobs"); }
  QString contextUIString_() const override { return QStringLiteral("uiJobs"); }
};

}  // namespace plugin::impl
