#pragma once

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// Selected banned workers' MAC address texts, as they are, in uiBannedHosts. After any run
// the banned workers are read from the farm again.
class MenuPluginBannedHostsContext : public IMenuPluginContext {
 protected:
  void generatePythonForContext_(const QVariant& selection,
                                 const QString& attributeName) const override;
  void refreshContextObjects_(const QMap<QString, QVariant>& result) const override;
  QString name_() const override { return QStringLiteral("bannedHosts"); }
  QString contextUIString_() const override { return QStringLiteral("uiBannedHosts"); }
};

}  // namespace plugin::impl
