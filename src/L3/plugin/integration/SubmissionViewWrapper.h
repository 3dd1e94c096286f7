#pragma once

#include <QObject>

#include "plugin/Argument.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::pack {
class SubmissionPlugin;
}

namespace plugin::integration {

// The form as the Python callbacks of a submission plug-in see it (the context's "view"). Stands
// in until the form's Python objects land: it keeps the pages, the context and the plug-in.
class SubmissionViewWrapper : public QObject {
  Q_OBJECT

 public:
  SubmissionViewWrapper(const Argument::PageMap& pages, const PythonQtObjectPtr& context,
                        bool editable);
  ~SubmissionViewWrapper() override;

  void setSubmissionPlugin(pack::SubmissionPlugin* plugin) { _plugin = plugin; }
  pack::SubmissionPlugin* submissionPlugin() const { return _plugin; }
  const Argument::PageMap& pages() const { return _pages; }
  bool editable() const { return _editable; }

 private:
  Argument::PageMap _pages;
  PythonQtObjectPtr _context;
  pack::SubmissionPlugin* _plugin = nullptr;
  bool _editable;
};

}  // namespace plugin::integration
