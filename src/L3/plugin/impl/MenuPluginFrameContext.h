#pragma once

#include "plugin/impl/IMenuPluginContext.h"

namespace plugin::impl {

// Selected "job id:work id" texts as zx.ZxUIFrame objects in uiFrames: the work items of
// the first entry's job (the frames tree shows one job), from one query.
class MenuPluginFrameContext : public IMenuPluginContext {
 protected:
  void generatePythonForContext_(const QVariant& selection,
                                 const QString& attributeName) const override;
  void refreshContextObjects_(const QMap<QString, QVariant>& result) const override;
  QString name_() const override { return QStringLiteral("frames"); }
  QString contextUIString_() const override { return QStringLiteral("uiFrames"); }
};

}  // namespace plugin::impl
