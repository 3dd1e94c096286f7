// The main window's menu actions, and the detail docks' panels told when their docks show.

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "model/DataModelManager.h"
#include "model/FrameItem.h"
#include "model/InstanceItem.h"
#include "platform/Launch.h"
#include "platform/LaunchNotices.h"
#include "platform/SystemInfo.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/dialog/DatabaseAdminDialog.h"
#include "ui/dialog/PingSupervisorDialog.h"
#include "ui/dialog/PingWorkerDialog.h"
#include "ui/dialog/Prompter.h"
#include "ui/dialog/SetPasswordDialog.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/AppPythonPluginPath.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/PreviewWidget.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "util/PythonContext.h"
#include "version/Version.h"

namespace ui {

namespace constants = config::constants;

// Wires the menu's actions to their handlers, and the launcher's two failure notices to the slots
// that collect them. The actions come ready made from the form, so a new entry needs its action
// there and a line here.
void KilnUIMainWindow::connectMenuActions() {
  KilnUIMainWindowForm& form = *_form;
  // The wrapping lambda drops the checked flag that triggered carries, so handlers take no
  // argument. A null action is passed over, and the window as context ends the connection when it
  // is destroyed.
  const auto handle = [this](QAction* action, std::function<void()> handler) {
    if (action) connect(action, &QAction::triggered, this, [handler] { handler(); });
  };
  handle(form.pingSupervisor, [] {
    dialog::PingSupervisorDialog ping(nullptr);
    ping.exec();
  });
  handle(form.pingWorker, [] {
    dialog::PingWorkerDialog ping(nullptr);
    ping.exec();
  });
  handle(form.setWindowsPasswordAction, [this] {
    dialog::SetPasswordDialog password(this);
    password.exec();
  });
  // Pairs each action with the operation text the check dialog is given. The action's name need
  // not resemble the operation: actionClear_References, for one, runs "ghost-workers".
  const std::pair<QAction*, const char*> checks[] = {
      {form.actionRun_All_Checks, "all"},
      {form.actionClear_References, "ghost-workers"},
      {form.actionClear_References_to_Removed_Jobs, "ghost-jobs"},
      {form.actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances, "running-work"},
      {form.actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour,
       "registering-jobs"},
      {form.actionRemove_workers_with_00_00_00_00_00_00_MAC_address, "all-zero-mac"},
      {form.actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers,
       "global-resources"},
      {form.actionCheck_for_Jobs_Missing_Work_and_or_Instances, "job-missing"}};
  for (const auto& [action, operation] : checks) {
    // A lambda cannot capture a structured binding before C++20, so the text is copied into a
    // variable of its own for each handler.
    const QString argument = QString::fromLatin1(operation);
    handle(action, [this, argument] { runDatabaseCheck(argument); });
  }
  handle(form.openPluginDirectoryAction, [this] { openPluginDirectories(); });
  handle(form.openSettingsPathAction, [] { platform::openSettingsFolder(); });
  handle(form.addCustomJobView, [this] { addCustomListView(true); });
  handle(form.addCustomWorkerView, [this] { addCustomListView(false); });
  // Through the launcher rather than Qt's handler for addresses, which does not tell a failure.
  handle(form.kilnUIDocumentationAction,
         [] { platform::openUrl(QUrl(constants::urlDocumentationKilnUI)); });
  handle(form.kilnDocumentationAction,
         [] { platform::openUrl(QUrl(constants::urlDocumentationKiln)); });
  handle(form.aboutAction, [this] { showAbout(); });
  // Queued, so that the slot runs from the event loop once the launching code has returned, and
  // not in the middle of the call that failed.
  connect(platform::LaunchNotices::me(), &platform::LaunchNotices::notStarted, this,
          &KilnUIMainWindow::programNotStarted, Qt::QueuedConnection);
  connect(platform::LaunchNotices::me(), &platform::LaunchNotices::notOpened, this,
          &KilnUIMainWindow::targetNotOpened, Qt::QueuedConnection);
}

// Passes each dock's visibility on to its panel, so that work put off while the dock was hidden is
// done when it shows. Qt also sends visibilityChanged when a tab is raised over a dock or taken
// off it, so the handlers run far more often than docks are opened and closed.
void KilnUIMainWindow::connectPanelHandlers() {
  KilnUIMainWindowForm& form = *_form;
  // Destruction hides the docks one by one: no handler works then.
  const auto onVisibility = [this](QDockWidget* dock, std::function<void(bool)> handler) {
    connect(dock, &QDockWidget::visibilityChanged, this, [this, handler](bool visible) {
      if (!_closing) handler(visible);
    });
  };
  // One handler serves both log docks. The stream is captured by value, so each dock asks for its
  // own pending text.
  for (const auto logType : {cache::impl::StandardOutput, cache::impl::StandardError}) {
    QDockWidget* dock = logType == cache::impl::StandardOutput ? form.stdoutDock : form.stderrDock;
    onVisibility(dock, [this, logType](bool visible) {
      if (visible) _panels->logs.showPending(logType);
    });
  }
  onVisibility(form.thumbnailsDock, [this](bool visible) {
    if (visible) _panels->thumbnails.shown();
  });
  onVisibility(form.dependencyGraphDock, [this](bool visible) {
    // The graph is looked up when the signal arrives and may be null, in which case the pending
    // job is not drawn.
    if (visible && _form->dependencyGraph) _form->dependencyGraph->drawPendingJob();
  });
  onVisibility(form.runningInstancesDock, [this](bool visible) {
    if (visible) _form->runningInstancesWidget->updateIfStale();
  });
  onVisibility(form.timeGraphDock, [this](bool visible) {
    if (visible) _panels->timeGraphs.shown();
  });
  // The flag is ignored here: the rows are fitted on hiding as well as on showing.
  onVisibility(form.jobInternalsDock, [this](bool) {
    _form->jobPackageText->fitRows();
    _form->jobInternalDetailsText->fitRows();
  });
  onVisibility(form.hostPropertiesDock, [this](bool) { _form->hostPropertiesWidget->fitRows(); });
  onVisibility(form.previewDock,
               [this](bool visible) { _panels->preview.visibilityChanged(visible); });
  // A move to another dock area is a signal of its own, so it does not pass through onVisibility
  // and repeats the test of _closing.
  connect(form.previewDock, &QDockWidget::dockLocationChanged, this,
          [this](Qt::DockWidgetArea area) {
            if (!_closing) _panels->preview.moved(area);
          });
  connect(model::DataModelManager::get(), &model::DataModelManager::frameSelected, this,
          [this](const model::FrameItem* frame) { _panels->preview.setFrame(frame); });
}

// Asks for a name and adds a job or worker list under it. A cancel or an empty answer to the first
// question adds nothing.
void KilnUIMainWindow::addCustomListView(bool jobs) {
  // The formatted title is also the key in _customDocks, so names clash within one kind only:
  // "night" can give both "Jobs (night)" and "Workers (night)".
  const QString format = jobs ? QStringLiteral("Jobs (%1)") : QStringLiteral("Workers (%1)");
  QString answer =
      QInputDialog::getText(this, QStringLiteral("Enter dock name"), QStringLiteral("Dock name"));
  if (answer.isEmpty()) return;
  // From here on only a new, non-empty name ends the question; a cancel asks again.
  while (answer.isEmpty() || _customDocks.contains(format.arg(answer))) {
    answer = QInputDialog::getText(this, QStringLiteral("Dock of that name already exists"),
                                   QStringLiteral("Unique dock name"));
  }
  if (jobs)
    addCustomJobDock(format.arg(answer), true);
  else
    addCustomWorkerDock(format.arg(answer), true);
}

// The operation has to be set before exec, which returns only when the dialog is closed.
void KilnUIMainWindow::runDatabaseCheck(const QString& operation) {
  dialog::DatabaseAdminDialog check;
  check.setOperationArgument(operation);
  check.exec();
}

// Opens the application's own plug-in folder, then each additional folder from the configuration,
// each through its own call to the launcher.
void KilnUIMainWindow::openPluginDirectories() {
  platform::openFolder(::ui::appPythonPluginPath());
  const QStringList folders =
      config::ConfigManager::config(constants::configSubmissionAdditionalPluginPaths)
          ->value()
          .toStringList();
  const bool windows = platform::SystemInfo::os() == constants::stringPlatformWindows;
  // Taken by value because the separators are rewritten in place; the list read from the
  // configuration stays as it was.
  for (QString folder : folders) {
    // A path that is missing or names a plain file is passed over without a message.
    if (!QFileInfo(folder).isDir()) continue;
    // On Windows "D:/kiln/plugins" becomes "D:\kiln\plugins" before it reaches the launcher.
    if (windows) folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    platform::openFolder(folder);
  }
}

// Puts the program on the waiting list and makes sure a message is on its way. A program already
// waiting is listed once; after a message has taken the list, a new failure of the same program is
// told again.
void KilnUIMainWindow::programNotStarted(const QString& program) {
  if (_closing || _programsNotStarted.contains(program)) return;
  _programsNotStarted.append(program);
  tellLaunchFailures();
}

void KilnUIMainWindow::targetNotOpened(const QString& target, const QString& reason) {
  // The whole text, reason included, is what duplicates are judged by: one target that fails for
  // two reasons gives two entries.
  const QString failure = tr("Could not open %1:\n%2").arg(target, reason);
  if (_closing || _targetsNotOpened.contains(failure)) return;
  _targetsNotOpened.append(failure);
  tellLaunchFailures();
}

// Shows the waiting failures one message at a time, programs before targets. The flag
// _tellingLaunchFailures is set from the first request until both lists are empty, so there is one
// loop at most.
void KilnUIMainWindow::tellLaunchFailures() {
  // A second caller returns here. Its entry is already in a list, and the loop below picks it up.
  if (std::exchange(_tellingLaunchFailures, true)) return;
  // After the notices the same action sent, so that they make one message.
  QTimer::singleShot(0, this, [this] {
    // The message runs an event loop in which the window can be destroyed. The QPointer then turns
    // null, while the captured this would dangle.
    const QPointer<KilnUIMainWindow> window(this);
    // Both lists are tested again after every message, since new notices may have arrived while it
    // was open.
    while (!_closing && !(_programsNotStarted.isEmpty() && _targetsNotOpened.isEmpty())) {
      if (!_programsNotStarted.isEmpty()) {
        // The list is emptied before the message opens, not after, so that failures arriving
        // meanwhile are kept for the next round.
        const QStringList programs = std::exchange(_programsNotStarted, {});
        dialog::Prompter::current().warning(
            this, tr("Could not start program"),
            tr("Could not start %1: it is not installed or cannot be run.")
                .arg(programs.join(QStringLiteral(", "))));
      } else {
        const QStringList failures = std::exchange(_targetsNotOpened, {});
        dialog::Prompter::current().warning(this, tr("Could not open"),
                                            failures.join(QStringLiteral("\n\n")));
      }
      if (!window) return;  // closed while the message was open
    }
    // No event is handled between the last test of the lists and this line, so no failure can slip
    // in unseen. The next one schedules a new round.
    _tellingLaunchFailures = false;
  });
}

// Builds the text from the supervisor's information in the configuration and the version pairs. A
// key missing from the map yields an empty string, so an empty map gives the heading "Kiln UI
// (-)".
void KilnUIMainWindow::showAbout() {
  const QVariantMap information =
      config::ConfigManager::config(constants::configKilnSupervisorInformation)->value().toMap();
  // The empty second entry becomes a blank line under the heading once the lines are joined.
  QStringList lines{QStringLiteral("Kiln UI (%1-%2)")
                        .arg(information.value(QStringLiteral("releaseString")).toString(),
                             information.value(QStringLiteral("changelistString")).toString()),
                    QString()};
  for (const auto& [label, value] : version::versionInformation())
    lines.append(QStringLiteral("%1 - %2").arg(label, value));
  QMessageBox::about(this, QStringLiteral("About Kiln UI"), lines.join(QLatin1Char('\n')));
}

}  // namespace ui
