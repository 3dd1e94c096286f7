#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "plugin/Argument.h"
#include "plugin/IInstallerPlugin.h"
#include "plugin/IPlugin.h"
#include "util/python/PythonQtObjectPtr.h"

namespace ui {
class SubmissionView;
}

namespace plugin::integration {
class SubmissionViewWrapper;
}

namespace plugin::impl {

// One job form described by a submission plug-in file: the file is read at construction into a
// Python context of the plug-in's own; the pages of arguments are built on first use; running
// the plug-in opens its dialog (one at a time). GUI thread only, like the Python it runs.
class SubmissionPlugin : public IPlugin, public IInstallerPlugin {
  Q_OBJECT

 public:
  using PageMap = Argument::PageMap;
  using Callbacks = QMap<QString, PythonQtObjectPtr>;
  // Makes the dialog; tests record what is asked of it.
  using ViewFactory = std::function<ui::SubmissionView*(
      SubmissionPlugin* plugin, const QString& name, const QString& typeName,
      const PageMap& basicPages, const PageMap& typePages, const PythonQtObjectPtr& context,
      const Callbacks& callbacks)>;

  // second is passed along by the registry and not used.
  explicit SubmissionPlugin(const QString& path, const QString& second = QString());
  ~SubmissionPlugin() override;

  bool readPlugin(const QString& path, const QString& second = QString());
  void processPlugin();
  void run__(const QVariant& argument) override;

  const QString& commandTemplate() const { return _commandTemplate; }
  void setCommandTemplate(const QString& text);
  PythonQtObjectPtr installer() const override;

  // The name of the plug-in that made a job dictionary; empty when no table knows it.
  static QString jobTypeFromJobMap(const QVariantMap& job);
  // The registered plug-in of the job's submission type, loaded with the job; empty when the
  // job names no known type, unless fallback asks for a plain form loaded with the job.
  static std::shared_ptr<SubmissionPlugin> loadExistingJob(int jobId, bool fallback);
  // The registered plug-in of the job's submission type, loaded with the job; empty for an empty
  // job or one whose type no plug-in offers (never a plain form).
  static std::shared_ptr<SubmissionPlugin> recoverWithJobMap(const QVariantMap& job);
  // Null restores the real dialog.
  static void setViewFactory(ViewFactory factory);

  const PageMap& basicPages() const { return _basicPages; }
  // The standard pages the dialog shows from now on; a parameter left out stays with the
  // plug-in (Python still sees it) but no longer reaches the dialog or a modification.
  void setBasicPages(const PageMap& pages) { _basicPages = pages; }
  const PageMap& typePages() const { return _typePages; }
  const PageMap& allPages() const { return _allPages; }
  const Callbacks& callbacks() const { return _callbacks; }
  const PythonQtObjectPtr& pythonContext() const { return _pythonContext; }
  const QString& prototype() const { return _prototype; }
  const QString& submitType() const { return _submitType; }
  const QString& help() const { return _help; }
  const QString& category() const { return _category; }
  const QString& threadControl() const { return _threadControl; }
  const QString& typeName() const { return _typeName; }
  int menuOrder() const { return _menuOrder; }
  bool hasRange() const { return _hasRange; }
  bool hasCmd() const { return _hasCmd; }
  bool canChunk() const { return _canChunk; }
  bool canBatch() const { return _canBatch; }
  bool canPadFrames() const { return _canPadFrames; }
  bool controlChanged() const { return _controlChanged; }
  bool rangeRequired() const { return _rangeRequired; }
  bool processed() const { return _processed; }
  bool fromLoadJob() const { return _fromLoadJob; }
  bool modify() const { return _modify; }
  void setModify(bool modify) { _modify = modify; }
  const QStringList& jobIds() const { return _jobIds; }
  void setJobIds(const QStringList& ids) { _jobIds = ids; }
  bool allowPreDialog() const { return _allowPreDialog; }
  void setAllowPreDialog(bool allow) { _allowPreDialog = allow; }
  void setClearCopiedParameters(bool clear) { _clearCopiedParameters = clear; }
  bool clearCopiedParameters() const { return _clearCopiedParameters; }
  const QVariantMap& originalJobData() const { return _originalJobData; }
  const QVariantList& getLastResult() const { return _lastResult; }
  ui::SubmissionView* view() const;

  // The job dictionary, as the variable "job" of the plug-in's context: built from the form's
  // values, set only when complete. False, with a message, when a required value is missing or
  // a step cannot be built (job then keeps what it held). The command line comes unescaped.
  bool createJob(const QString& commandLine);
  // Hand "job" to the farm package; false, with the farm's error shown, when it refuses.
  bool submit();
  // Writes "job" to a job archive file: binary for a name ending in ".kja" (any case), else XML.
  bool save(const QString& fileName);
  // The arguments' values from a job dictionary: with allArguments false only those set again
  // on resubmission. The job is kept as the original job data.
  void loadFromJob(QVariantMap job, bool allArguments);
  // Restores the production tracker's context of the loaded job, when it names one.
  void rebuildTrackerInfo();
  // A new plug-in of the same file (or a plain form), processed, with the standard pages'
  // values of this one.
  std::shared_ptr<SubmissionPlugin> copy() const;
  void close() { _fromLoadJob = false; }
  // The parameter names a modification can change, in ascending order.
  QStringList modifyRequiredFields() const;
  // Sends one modification of the jobs of jobIds() with the changed basic parameters; blocks
  // until the supervisor answers. A failure is shown over the dialog.
  void modifyJob() const;

 signals:
  void commandLineChanged();

 public slots:
  void onViewDestroyed(QObject* object);

 protected:
  void updateEnabled_() override;
  std::shared_ptr<IPlugin> clone__() const override;

 private:
  PageMap buildPages(const QVariant& owner) const;
  void trimBasicPage();
  void releasePages();

  Callbacks _callbacks;
  PageMap _basicPages;
  PageMap _typePages;
  PageMap _allPages;
  PythonQtObjectPtr _pythonContext;
  QVariant _typeObject;
  QVariantMap _originalJobData;
  QVariantList _lastResult;
  QStringList _jobIds;
  QString _path;
  QString _prototype = QStringLiteral("cmdline");
  QString _help;
  QString _typeName;
  QString _dialogTypeName;
  QString _category = QStringLiteral("EBZ");
  QString _threadControl;
  QString _commandTemplate;
  QString _submitType;
  qint32 _menuOrder = 0;
  QPointer<ui::SubmissionView> _view;
  // Python's "view" of the pages; the plug-in owns it and takes it out of the context first.
  std::shared_ptr<integration::SubmissionViewWrapper> _viewWrapper;
  bool _hasRange = false;
  bool _hasCmd = true;
  bool _canChunk = false;
  bool _controlChanged = false;
  bool _rangeRequired = false;
  bool _canPadFrames = false;
  bool _canBatch = false;
  bool _modify = false;
  bool _fromLoadJob = false;
  bool _clearCopiedParameters = true;
  bool _processed = false;
  bool _allowPreDialog = false;
};

}  // namespace plugin::impl
