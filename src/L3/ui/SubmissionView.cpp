#include "ui/SubmissionView.h"

#include "exception/EbzAssert.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"

namespace ui {

SubmissionView::SubmissionView(plugin::pack::SubmissionPlugin* plugin, const QString& name,
                               const QString& typeName, const PageMap& basicPages,
                               const PageMap& typePages, const PythonQtObjectPtr& context,
                               const QMap<QString, PythonQtObjectPtr>& callbacks)
    : QDialog(plugin::PluginManager::me()->mainWindow()),
      _basicPages(basicPages),
      _typePages(typePages) {
  EBZ_ASSERT(plugin, QStringLiteral("Invalid submission plugin"));
  static_cast<void>(name);
  static_cast<void>(typeName);
  static_cast<void>(context);
  static_cast<void>(callbacks);
}

SubmissionView::~SubmissionView() = default;

}  // namespace ui
