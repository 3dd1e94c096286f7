#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "plugin/Argument.h"
#include "plugin/SubmissionJob.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::impl {
class SubmissionPlugin;
}

namespace plugin::integration {

// The form as the Python callbacks of a submission plug-in see it ("SubmissionView"): the
// arguments of its pages by page and name, its settings and its command template. An object that
// is not editable refuses every change, and so do the arguments it hands out.
//
// Shared: Python may keep an object past the plug-in, which then is forgotten; the object keeps
// its share of the arguments, whose editors may be gone by then.
class SubmissionViewWrapper : public QObject,
                              public std::enable_shared_from_this<SubmissionViewWrapper> {
  Q_OBJECT

 public:
  // What Python makes: no pages, context or plug-in, not editable.
  SubmissionViewWrapper();
  SubmissionViewWrapper(const Argument::PageMap& pages, const PythonQtObjectPtr& context,
                        bool editable);
  ~SubmissionViewWrapper() override;

  // Null when the page or the argument is missing; otherwise hands out this object's
  // editability with it.
  std::shared_ptr<Argument> field(const QString& pageName, const QString& fieldName) const;
  // Refused (SubmissionViewError) when not editable, even for a missing argument; a missing
  // page or argument is ignored otherwise.
  void setField(const QString& pageName, const QString& fieldName, const QVariant& value);
  QVariantMap getJob() const;
  void setCommandLineTemplate(const QString& commandLineTemplate);
  // The configuration entry's current value; an unknown area or key raises Python's KeyError.
  QVariant getConfigValue(const QString& area, const QString& key) const;

  void setSubmissionPlugin(impl::SubmissionPlugin* plugin);
  impl::SubmissionPlugin* submissionPlugin() const;
  const Argument::PageMap& pages() const { return _pages; }
  bool editable() const { return _editable; }

  // The one refusal text of a change made too late.
  static const QString& lateChangeMessage();

 private:
  Argument::PageMap _pages;
  SubmissionJob _job;
  PythonQtObjectPtr _context;
  QPointer<impl::SubmissionPlugin> _plugin;
  bool _editable = false;
};

}  // namespace plugin::integration
