#pragma once

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// Selected worker names as zx.ZxUIHost objects in uiHosts; names go in as values.
class MenuPluginHostContext : public IMenuPluginContext {
 protected:
  void generatePythonForContext_(const QVariant& selection,
                                 const QString& attributeName) const override;
  void refreshContextObjects_(const QMap<QString, QVariant>& result) const override;
  QString name_() const override { return QStringLiteral("hosts"); }
  QString contextUIString_() const override { return QStringLiteral("uiHosts"); }
};

}  // namespace plugin::impl
