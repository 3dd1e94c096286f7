/*
 * Carries out the job list's menu actions on the selected jobs. Setting priorities and zipping
 * logs work through the main Python context: variables are set, a fixed script runs, and a result
 * variable is read back. The other actions go through the main window, the archive functions, a
 * widget or the platform's launcher. Failures of single jobs do not stop the rest; they are
 * collected and shown in one warning. The log actions share the base folder kept by jobLogBase.
 */
#include "plugin/internal/JobListActions.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <memory>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "model/DataModelManager.h"
#include "platform/Launch.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/LocalShellCommand.h"
#include "plugin/internal/util/JobArchive.h"
#include "type/KilnJob.h"
#include "ui/IMainWindow.h"
#include "ui/dialog/Prompter.h"
#include "ui/util/DesktopFolder.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"
#include "ui/widget/ModifyJobWidget.h"
#include "util/PythonContext.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::internal {
namespace {

// The ids and the priority reach Python as variables, never as text spliced into the code.
const char* const readPriority =
    "\npriority = -99\n"
    "try:\n"
    "    priority = zx.jobinfo(id=int(jobIds[0]))[0]['priority']\n"
    "except:\n"
    "    pass\n";
// Every job is tried; the ones that raise or that the farm reports unchanged are collected.
const char* const setPriorities =
    "\npriorityFailures = []\n"
    "for jobId in jobIds:\n"
    "    try:\n"
    "        _kiln_done = zx.modify({'priority': newPriority}, int(jobId))\n"
    "        if _kiln_done is False or _kiln_done == []:\n"
    "            priorityFailures.append(str(jobId))\n"
    "    except Exception as _kiln_error:\n"
    "        priorityFailures.append('%s (%s)' % (jobId, _kiln_error))\n";
// The archive is made in a private folder beside its target, made owner-only, then renamed: the
// logs can hold the job's environment, and nobody sees a half-written file.
const char* const zipLogs =
    "\nimport os, shutil, tempfile\n"
    "zipFailure = None\n"
    "try:\n"
    "    if not os.path.isdir(zipLogFolder):\n"
    "        raise FileNotFoundError('no log folder %s' % zipLogFolder)\n"
    "    _kiln_dir = tempfile.mkdtemp(prefix='.kiln-zip-', dir=zipFolder)\n"
    "    try:\n"
    "        _kiln_made = shutil.make_archive(os.path.join(_kiln_dir, 'logs'), 'zip', "
    "zipLogFolder)\n"
    "        os.chmod(_kiln_made, 0o600)\n"
    "        os.replace(_kiln_made, zipTarget)\n"
    "    finally:\n"
    "        shutil.rmtree(_kiln_dir, ignore_errors=True)\n"
    "except Exception as _kiln_error:\n"
    "    zipFailure = str(_kiln_error)\n";

ui::IMainWindow* window() {
  return PluginManager::me()->mainWindowInterface();
}

QStringList idTexts(const QVariant& selection) {
  QStringList ids;
  // A selection that cannot be read as a list gives no ids, which the Python-based actions take as
  // nothing to do.
  for (const QVariant& id : selection.toList()) ids << id.toString();
  return ids;
}

QString listed(const QStringList& lines) {
  if (lines.isEmpty()) return QStringLiteral("  (none)");
  QStringList indented;
  for (const QString& line : lines) indented << QStringLiteral("  ") + line;
  return indented.join(QLatin1Char('\n'));
}

}  // namespace

QString jobLogFolder(const QString& logBase, int jobId) {
  // The integer division groups jobs by thousands: job 12345 lies in "job/12000/12345" under the
  // base, job 999 in "job/0/999".
  return QStringLiteral("%1/job/%2/%3").arg(logBase).arg(jobId / 1000 * 1000).arg(jobId);
}

QString& jobLogBase() {
  // One value for the whole process, returned by reference so that a caller can assign the folder
  // through it.
  static QString base;
  return base;
}

bool selectedJobsHaveLogFolder() {
  ui::IMainWindow* main = window();
  if (!main) return false;
  // One existing folder is enough and ends the search; until then the file system is asked once
  // for each job.
  for (const auto& job : main->selectedJobs())
    if (job && QFileInfo(jobLogFolder(jobLogBase(), job->id)).isDir()) return true;
  return false;
}

void modifyJobs(const QVariant& selection) {
  ui::widget::ModifyJobWidget widget(idTexts(selection));
  widget.modifyJobs();
}

void prioritizeJobs(const QVariant& selection) {
  const QStringList ids = idTexts(selection);
  if (ids.isEmpty()) return;
  const PythonQtObjectPtr python = util::getMainKilnPythonContext();
  python.addVariable(QStringLiteral("jobIds"), ids);
  // Only the first job's priority is read, as the dialog's proposal; the number chosen is then set
  // on all the selected jobs.
  python.evalScript(QString::fromLatin1(readPriority));
  bool read = false;
  int current = python.getVariable(QStringLiteral("priority")).toInt(&read);
  // The script starts from -99 and keeps it when the query raises, so -99 means "not read". That,
  // or a value that is no number, makes the dialog propose 9999, the top of its range.
  if (!read || current == -99) current = 9999;
  bool chosen = false;
  const int priority =
      QInputDialog::getInt(nullptr, QStringLiteral("Priority"), QStringLiteral("Priority:"),
                           current, 1, 9999, 1, &chosen);
  if (!chosen) return;
  // The dialog runs an event loop in which other code may use the same Python context, so the ids
  // are set again and not assumed to be still there.
  python.addVariable(QStringLiteral("jobIds"), ids);
  python.addVariable(QStringLiteral("newPriority"), priority);
  python.evalScript(QString::fromLatin1(setPriorities));
  // The script empties this list before its loop, so failures of an earlier run are not reported
  // again.
  const QStringList failed = python.getVariable(QStringLiteral("priorityFailures")).toStringList();
  if (!failed.isEmpty())
    ui::dialog::Prompter::current().warning(
        nullptr, QStringLiteral("Prioritize"),
        QStringLiteral("Could not set priority %1 on these jobs:\n%2")
            .arg(priority)
            .arg(listed(failed)));
}

void filterByProcessGroup() {
  // The operator comes from the configuration: with "==" and process group 42 the filter reads
  // "pgrp==42".
  const QString equalTo =
      config::ConfigManager::config(config::constants::configUIFilterColumnEqualTo)
          ->value()
          .toString();
  const std::shared_ptr<type::KilnJob> job = model::DataModelManager::currentJob();
  ui::IMainWindow* main = window();
  if (!job || !main) return;
  main->setJobFilter(QStringLiteral("pgrp%1%2").arg(equalTo).arg(job->pgrp));
}

void copyJobIds() {
  if (ui::IMainWindow* main = window()) main->copyJobIdsToClipboard();
}

void saveJobAs() {
  ui::IMainWindow* main = window();
  if (!main) return;
  const QList<std::shared_ptr<type::KilnJob>> jobs = main->selectedJobs();
  if (jobs.isEmpty()) return;
  // Only the first selected job is saved, whatever the size of the selection.
  const std::shared_ptr<type::KilnJob> job = jobs.first();
  // The loops over selected jobs skip a null entry; here it breaks a precondition, as the next
  // line reads the job's id.
  EBZ_ASSERT(job != nullptr, QStringLiteral("Invalid job"));
  const QString proposed = ui::desktopFolder() + QStringLiteral("/%1.xja").arg(job->id);
  const QString name = ui::widget::FileSystemBrowseWidget::dialogs()->saveFileName(
      nullptr, QStringLiteral("Save Job As"), proposed, QStringLiteral("Jobs (*.xja *.kja)"));
  // A cancelled dialog returns an empty name.
  if (name.isEmpty()) return;
  // Only the exact suffix "kja" selects archive(); any other name, also one without a suffix, is
  // written by archiveXML(). The suffix is what follows the last dot, so "a.b.kja" counts as
  // "kja".
  const ArchiveResult result =
      QFileInfo(name).suffix() == QLatin1String("kja") ? archive(job, name) : archiveXML(job, name);
  QString problem;
  // There is no default branch, so a compiler can warn when a new result is added without a
  // message. Written returns at once; the others leave the switch with their text set for the
  // warning below.
  switch (result) {
    case ArchiveResult::Written:
      return;
    case ArchiveResult::QueryFailed:
      problem = QStringLiteral("Could not read job %1 from the supervisor.").arg(job->id);
      break;
    case ArchiveResult::NoSuchJob:
      problem = QStringLiteral("The supervisor no longer knows job %1.").arg(job->id);
      break;
    case ArchiveResult::WriteFailed:
      problem = QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(name));
      break;
  }
  ui::dialog::Prompter::current().warning(nullptr, QStringLiteral("Save Job As"),
                                          problem + QStringLiteral(" Nothing was saved."));
}

void openLogFolders(const QVariant& selection) {
  for (const QString& id : idTexts(selection))
    platform::openFolder(jobLogFolder(jobLogBase(), id.toInt()));
}

void zipLogFolders(const QVariant& selection) {
  const QStringList ids = idTexts(selection);
  if (ids.isEmpty()) return;
  const PythonQtObjectPtr python = util::getMainKilnPythonContext();
  QStringList failed;
  for (const QString& text : ids) {
    const int id = text.toInt();
    const QString desktop = ui::desktopFolder();
    // The script takes its input from these variables, so all three are set afresh for each job
    // before it runs.
    python.addVariable(QStringLiteral("zipFolder"), desktop);
    python.addVariable(QStringLiteral("zipLogFolder"), jobLogFolder(jobLogBase(), id));
    // The target lies in the same folder in which the script makes its temporary one. The final
    // rename therefore stays on one file system, which os.replace needs. Job 42 gives
    // "42_logs.zip".
    python.addVariable(QStringLiteral("zipTarget"),
                       QStringLiteral("%1/%2_logs.zip").arg(desktop).arg(id));
    python.evalScript(QString::fromLatin1(zipLogs));
    const QVariant failure = python.getVariable(QStringLiteral("zipFailure"));
    // The script resets zipFailure to None at its start, which arrives as a null variant; a text
    // means that this job failed and says why.
    if (!failure.isNull()) failed << QStringLiteral("%1 (%2)").arg(id).arg(failure.toString());
    platform::openFolder(desktop);
  }
  if (!failed.isEmpty())
    ui::dialog::Prompter::current().warning(
        nullptr, QStringLiteral("Zip log directory"),
        QStringLiteral("Could not zip the logs of these jobs:\n%1").arg(listed(failed)));
}

void runInLocalShell() {
  ui::IMainWindow* main = window();
  if (!main) return;
  // Each job gets its own question, so one can be declined and the next still run.
  for (const auto& job : main->selectedJobs()) {
    if (!job) continue;
    const LocalShellCommand command = localShellCommand(job->data);
    // A job without a command is reported and passed over; the remaining jobs still get their
    // turn.
    if (command.command.isEmpty()) {
      ui::dialog::Prompter::current().information(
          nullptr, QStringLiteral("Run in local shell"),
          QStringLiteral("Job %1 has no command line to run.").arg(job->id));
      continue;
    }
    QStringList environment;
    // These "NAME=value" lines serve the question only; the launch below is given the job's
    // environment map itself.
    for (auto at = job->env.constBegin(); at != job->env.constEnd(); ++at)
      environment << at.key() + QLatin1Char('=') + at.value();
    // All five texts go into a single arg call, which replaces the markers in one pass: a "%2"
    // inside the job's command or environment is shown as it stands. That form takes strings only,
    // hence QString::number for the id.
    const QString text =
        QStringLiteral(
            "Run the command of job %1, submitted by %2, on this computer?\n\n"
            "Command, run by %3 as on the farm:\n%4\nEnvironment added:\n%5")
            .arg(QString::number(job->id), job->user, command.program(),
                 listed(command.command.split(QLatin1Char('\n'))), listed(environment));
    // No is the default button, so pressing Enter by habit does not start the command.
    const QMessageBox::StandardButton answer = ui::dialog::Prompter::current().question(
        nullptr, QStringLiteral("Run in local shell"), text, QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    // Program and arguments come from the same command object whose text was shown in the
    // question.
    if (answer == QMessageBox::Yes)
      platform::startProcessInShell(command.program(), command.arguments(), job->env);
  }
}

}  // namespace plugin::internal
