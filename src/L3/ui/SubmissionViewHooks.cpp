// The submission form around the plug-in's Python hooks: showing, hiding, Submit and Save.

#include <QStackedWidget>
#include <QStandardPaths>
#include <algorithm>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "logging/LogManager.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/integration/SubmissionViewError.h"
#include "plugin/integration/SubmissionViewWrapper.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"

namespace ui {

namespace c = config::constants;
using plugin::integration::SubmissionViewError;

namespace {

const QString preSubmitFailure =
    QStringLiteral("Plugin error: on_pre_submit function must return a valid job dict");

}  // namespace

void SubmissionView::warn(const QString& title, const QString& text) {
  dialog::Prompter::current().warning(parentWidget(), title, text);
}

// Order matters here: old values are reset first, then the plug-in validates, then its preDialog
// hook may change values, and only then is the command line built from them. A failed validation
// warns and skips the hook and the build, but the form still shows.
void SubmissionView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const bool remember =
      config::ConfigManager::me()->config(c::configUISubmissionRememberLastJob)->value().toBool();
  // A job loaded into the form keeps its values whatever the setting says.
  if (!remember && _plugin && !_plugin->fromLoadJob()) reset();
  if (preShowValidate()) {
    if (_plugin && (!_plugin->fromLoadJob() || _plugin->allowPreDialog())) preDialog();
    updateCommandLine();
    // The size at showing becomes the least size, so a later layout cannot shrink the pages below
    // it.
    _parametersStack->setMinimumSize(_parametersStack->size());
  } else {
    warn(tr("Pre show validation failed"),
         tr("The pre_show_validate() defined in plugin '%1' failed.").arg(_typeName));
  }
  checkHaveRequiredArgumentsSet();
}

void SubmissionView::hideEvent(QHideEvent* event) {
  if (_plugin) _plugin->close();
  QDialog::hideEvent(event);
}

// An absent hook and a hook without a usable result both give an invalid value; callers that must
// tell them apart pass "present".
QVariant SubmissionView::callHook(const QString& key, bool editable, const QVariant& second,
                                  bool* present) {
  const PythonQtObjectPtr hook = _callbacks.value(key);
  if (present) *present = !hook.isNull();
  if (hook.isNull()) return {};
  // A new form object per call: Python may keep it, the form keeps none.
  auto form =
      std::make_shared<plugin::integration::SubmissionViewWrapper>(_allPages, _context, editable);
  form->setSubmissionPlugin(_plugin);
  // The variant carries a plain pointer, so "form" has to live until the hook has returned.
  return SubmissionViewError::callHook(hook, {QVariant::fromValue(form.get()), second});
}

// The context's "job" itself, so a hook that changes it in place changes the job.
QVariant SubmissionView::contextJob() const {
  util::python::PythonLock lock;
  if (!lock.held() || _context.isNull()) return {};
  // The reference is borrowed and only good under the lock; the PythonQtObjectPtr takes one of its
  // own before the lock goes.
  PyObject* job = PyDict_GetItemString(PyModule_GetDict(_context.object()), "job");
  return job ? QVariant::fromValue(PythonQtObjectPtr(job)) : QVariant();
}

// Pages and names are sorted, so the callbacks run in the same order each time, whatever order the
// pages are kept in. Null arguments are passed over.
void SubmissionView::callArgumentCallbacks(const QString& name) {
  QStringList pageNames = _allPages.keys();
  std::sort(pageNames.begin(), pageNames.end());
  for (const QString& page : pageNames) {
    const plugin::Argument::ArgumentMap arguments = _allPages.value(page);
    QStringList names = arguments.keys();
    std::sort(names.begin(), names.end());
    for (const QString& argumentName : names)
      if (const auto argument = arguments.value(argumentName)) argument->callback(name);
  }
}

bool SubmissionView::preShowValidate() {
  bool present = false;
  const QVariant result = callHook(QStringLiteral("preShowValidate"), true,
                                   _plugin ? _plugin->originalJobData() : QVariantMap(), &present);
  // A plug-in without this hook passes. One that has it must return something that converts to
  // true, so an invalid result counts as a failure.
  return !present || result.toBool();
}

// The hook runs before the arguments' own callbacks, which therefore see the values it has set.
// The flush at the end brings out what either has printed through Python's buffered output.
void SubmissionView::preDialog() {
  callHook(QStringLiteral("preDialog"), true, _plugin ? _plugin->originalJobData() : QVariantMap());
  callArgumentCallbacks(plugin::ArgumentCallbacks::PreDialog);
  _context.evalScript(QStringLiteral("import sys\nsys.stdout.flush()"));
}

void SubmissionView::postDialog() {
  callHook(QStringLiteral("postDialog"), false, contextJob());
  callArgumentCallbacks(plugin::ArgumentCallbacks::PostDialog);
}

// The hook's result becomes the context's "job", which is what postSubmit later hands to its own
// hook. Without a hook the job stays as it is.
void SubmissionView::preSubmit() {
  bool present = false;
  const QVariant result = callHook(QStringLiteral("preSubmit"), false, contextJob(), &present);
  if (!present) return;
  // Closes the form before throwing; submit() catches the error and shows the warning.
  if (!result.isValid()) {
    close();
    KILN_LOG(c::logLevelWarning, preSubmitFailure);
    throw SubmissionViewError(preSubmitFailure);
  }
  _context.addVariable(QStringLiteral("job"), result);
}

// After the hook, each submitted job is offered to the context's generatePackageForVideoJob, and a
// job map coming back opens the submission plug-in registered for its type, filled with that map.
void SubmissionView::postSubmit() {
  callHook(QStringLiteral("postSubmit"), false, contextJob());
  if (!_plugin) return;
  for (const QVariant& element : _plugin->getLastResult()) {
    if (element.typeId() != QMetaType::QVariantMap) continue;
    const QVariantMap submitted = element.toMap();
    const int jobId = submitted.value(QStringLiteral("id")).toInt();
    // -1 stands for a result without a "pgrp" entry.
    const int group = submitted.contains(QStringLiteral("pgrp"))
                          ? submitted.value(QStringLiteral("pgrp")).toInt()
                          : -1;
    // Called with the numbers as values, not evaluated from text.
    const QVariant package =
        _context.call(QStringLiteral("generatePackageForVideoJob"), {},
                      {{QStringLiteral("jobId"), jobId}, {QStringLiteral("pgrp"), group}});
    _context.addVariable(QStringLiteral("generateVideoPackage"), package);
    const QVariantMap followUp = package.toMap();
    // Anything but a filled map means there is no follow-up for this job, and the loop goes on to
    // the next.
    if (package.typeId() != QMetaType::QVariantMap || followUp.isEmpty()) continue;
    const QString jobType = plugin::impl::SubmissionPlugin::jobTypeFromJobMap(followUp);
    const auto& registered =
        plugin::PluginManager::me()->plugins(QStringLiteral("menu"), c::pluginTypeSubmission);
    if (jobType.isEmpty() || !registered.contains(jobType)) continue;
    const auto other =
        std::dynamic_pointer_cast<plugin::impl::SubmissionPlugin>(registered.value(jobType));
    if (!other) continue;
    other->setClearCopiedParameters(false);
    // showEvent reads this flag: for a form filled from a loaded job it skips preDialog, so the
    // hook does not change the values loaded below.
    other->setAllowPreDialog(false);
    other->loadFromJob(followUp, true);
    other->rebuildTrackerInfo();
    other->run(QVariant());
  }
}

// An empty command line without an error is a valid answer, as with a plug-in that has no
// template; only a template that failed to fill stops the job.
std::optional<QString> SubmissionView::commandLineForJob() {
  const QString commandLine = buildCommandLine(true);
  if (!_commandLineError) return commandLine;
  warn(tr("Invalid command template"),
       tr("The command template could not be filled: %1").arg(*_commandLineError));
  return std::nullopt;
}

// The steps run as build, createJob, postDialog, preSubmit, submit, postSubmit. The hooks receive
// the context's "job", so they come after createJob. Modify mode goes straight to modifyJob and
// runs none of them.
void SubmissionView::submit(bool checked) {
  static_cast<void>(checked);
  if (!_plugin) return;
  if (_modify) {
    _plugin->modifyJob();
    close();
    return;
  }
  const std::optional<QString> commandLine = commandLineForJob();
  // The form stays open here, so the user can correct the values and try again.
  if (!commandLine || !_plugin->createJob(*commandLine)) return;
  const auto failed = [this](const SubmissionViewError& error) {
    warn(tr("Submission Plugin Error"),
         tr("Submission failed, error in plugin:\n\n%1").arg(QString::fromUtf8(error.what())));
  };
  try {
    postDialog();
    preSubmit();
  } catch (const SubmissionViewError& error) {
    failed(error);
    return;
  }
  // Without a submission there is no result for postSubmit to work on, so the form closes and the
  // hook is left out.
  if (!_plugin->submit()) {
    close();
    return;
  }
  try {
    postSubmit();
  } catch (const SubmissionViewError& error) {
    failed(error);
    return;
  }
  close();
}

// Builds the job from the same submission command line as Submit, but runs none of the hooks.
void SubmissionView::save() {
  if (!_plugin) return;
  const std::optional<QString> commandLine = commandLineForJob();
  if (!commandLine) return;
  if (!_plugin->createJob(*commandLine)) {
    warn(tr("Unable to save job"), tr("Kiln UI was unable to create the job for saving"));
    return;
  }
  QString path = widget::FileSystemBrowseWidget::dialogs()->saveFileName(
      nullptr, tr("Save Job"),
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
          QStringLiteral("/job.xja"),
      tr("Jobs (*.xja *.kja)"));
  // An empty path means the dialog was cancelled, which needs no message.
  if (path.isEmpty()) return;
  // A name typed as "shot.kja" can come back as "shot.kja.xja" with the default suffix added; this
  // restores "shot.kja".
  path.replace(QStringLiteral(".kja.xja"), QStringLiteral(".kja"), Qt::CaseInsensitive);
  if (_plugin->save(path))
    dialog::Prompter::current().information(parentWidget(), tr("Save job complete"),
                                            tr("Job saved successfully."));
}

}  // namespace ui
