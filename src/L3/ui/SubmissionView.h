#pragma once

#include <QDialog>
#include <QMap>
#include <QString>

#include "plugin/Argument.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::pack {
class SubmissionPlugin;
}

namespace ui {

// The submission and modification dialog of a submission plug-in. Stands in until the dialog
// lands: an empty dialog over the main window that keeps the pages it was made with.
class SubmissionView : public QDialog {
  Q_OBJECT

 public:
  using PageMap = plugin::Argument::PageMap;

  SubmissionView(plugin::pack::SubmissionPlugin* plugin, const QString& name,
                 const QString& typeName, const PageMap& basicPages, const PageMap& typePages,
                 const PythonQtObjectPtr& context,
                 const QMap<QString, PythonQtObjectPtr>& callbacks);
  ~SubmissionView() override;

  // Modify mode has no way back.
  void setModify() { _modify = true; }
  bool modify() const { return _modify; }
  const PageMap& basicPages() const { return _basicPages; }
  const PageMap& typePages() const { return _typePages; }

 private:
  PageMap _basicPages;
  PageMap _typePages;
  bool _modify = false;
};

}  // namespace ui
