// The "This Host" tab of the administration panel: the local supervisor and worker services,
// their configuration and their logs.

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "ZxConfig.h"
#include "ZxFilter.h"
#include "ZxHostList.h"
#include "ZxQuery.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/IConfig.h"
#include "config/InternalConfigManager.h"
#include "farm/RecordConversion.h"
#include "logging/Tasks.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/util/ConfigMap.h"
#include "util/Clock.h"
#include "util/LogTail.h"
#include "util/NewestRead.h"
#include "util/SourcePath.h"
#include "util/Strings.h"
#include "zxlocalconfig.h"
#include "zxquery.h"

namespace ui::widget {

namespace {

using Action = platform::ServiceControl::Action;

// Takes the source text with its %1 still in place. Callers fill in the name after translation, so
// a translation may move it within the sentence.
QString hostText(const char* text) {
  return QCoreApplication::translate("AdministrationWidget", text);
}

// How long a configuration table is shown before the farm is asked again.
constexpr qint64 configAgeMs = 120 * 1000;
// When the state is shown again after an action, besides at once.
constexpr int recheckMs[] = {5000, 10000};

// Asks the farm for one host's state field. An answer with no host in it counts as not active. It
// blocks until the farm replies, so updateWorkerConfig calls it on the pool.
bool workerIsActive(const QString& worker) {
  ZxQuery query;
  query.filters().append(new ZxFilter("name", util::toZxString(worker)));
  query.fields().append(new ZxField("state"));
  ZxHostList hosts;
  zxhostinfo(query, hosts);
  return hosts.length() > 0 && hosts.get(0) && hosts.get(0)->state().active();
}

// A table that was never filled is not fresh. One filled at 1000 ms is fresh up to 120999 ms and
// is read again from 121000 ms on.
bool fresh(const std::optional<qint64>& filledMs) {
  return filledMs && util::Clock::steadyMs() - *filledMs < configAgeMs;
}

// A macro, so that __LINE__ is the line of the method using it; a function would report its own.
// It declares a variable that lives to the end of the enclosing scope, so it fits once per scope.
#define KILN_BUSY ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__)

}  // namespace

// Runs in the constructor after the form is set up. The default seams come first, then the
// readers, the service structs and finally the connections, so no signal can reach a half-prepared
// tab.
void AdministrationWidget::prepareThisHostTab() {
  hostSeams_.localConfig = [](ZxConfig& config) { zxlocalconfig(config); };
  hostSeams_.supervisorConfig = [](ZxConfig& config) { return zxsupervisorconfig(config); };
  hostSeams_.workerActive = workerIsActive;
  hostSeams_.workerConfig = [](const QString& worker, ZxConfig& config) {
    return zxworkerconfig(util::toZxString(worker), config);
  };
  // The window is looked up at each call rather than kept. Without one the list is empty, and
  // updateWorkerConfig falls back to the local host.
  hostSeams_.selectedWorkerNames = [] {
    KilnUIMainWindow* window = plugin::PluginManager::me()->mainWindow();
    return window ? window->selectedWorkerNames() : QStringList();
  };
  // The plain `this` is sound because the panel is also the timer's context: once it is destroyed
  // the timer no longer fires.
  hostSeams_.later = [this](int ms, std::function<void()> run) {
    QTimer::singleShot(ms, this, std::move(run));
  };
  // Stands in for the worker name when none is selected, and names the host in both log labels.
  localHostName_ = farm::zxText(ZxConfig().host());
  // Each kind of read has its own reader, so a new read of one kind does not displace a read of
  // another.
  supervisorConfigReads_ = new util::NewestRead(this);
  workerConfigReads_ = new util::NewestRead(this);
  supervisorLogReads_ = new util::NewestRead(this);
  workerLogReads_ = new util::NewestRead(this);

  AdministrationWidgetForm& f = form_;
  // From here on the shared functions take a Service and work on either daemon without knowing the
  // form's names.
  supervisor_.group = f.localSupervisorServiceGroup;
  supervisor_.startStop = f.startStopSupervisorServiceButton;
  supervisor_.restart = f.restartSupervisorServiceButton;
  supervisor_.atBoot = f.startSupervisorOnBootCheck;
  worker_.group = f.localWorkerServiceGroup;
  worker_.startStop = f.startStopWorkerServiceButton;
  worker_.restart = f.restartWorkerServiceButton;
  worker_.atBoot = f.startWorkerOnBootCheck;

  // `toggled` is connected further down, so neither call starts a read here. The box ends up
  // unchecked.
  f.administationGroup->setChecked(true);
  f.administationGroup->setChecked(false);
  for (Service* service : {&supervisor_, &worker_}) {
    const platform::ServiceAnswer installed = service->control.isInstalled();
    // A daemon that is not installed, or whose state cannot be told, has its whole group disabled,
    // with the error as the tooltip.
    service->group->setEnabled(installed.yes());
    service->group->setToolTip(installed.error);
  }

  connect(f.restartSupervisorServiceButton, &QPushButton::released, this,
          &AdministrationWidget::restartSupervisorService);
  connect(f.restartWorkerServiceButton, &QPushButton::released, this,
          &AdministrationWidget::restartWorkerService);
  connect(f.startStopSupervisorServiceButton, &QPushButton::released, this,
          &AdministrationWidget::startStopSupervisorService);
  connect(f.startStopWorkerServiceButton, &QPushButton::released, this,
          &AdministrationWidget::startStopWorkerService);
  // stateChanged also fires when code sets the box, which is why showServiceState blocks the
  // signals of both boxes while it writes to them.
  connect(f.startSupervisorOnBootCheck, &QCheckBox::stateChanged, this,
          &AdministrationWidget::toggleSupervisorAutoStart);
  connect(f.startWorkerOnBootCheck, &QCheckBox::stateChanged, this,
          &AdministrationWidget::toggleWorkerServiceAutoStart);
  connect(f.supervisorLogBookmarkText, &BookmarkText::refreshLogs, this,
          &AdministrationWidget::updateSupervisorLog);
  connect(f.workerLogBookmarkText, &BookmarkText::refreshLogs, this,
          &AdministrationWidget::updateWorkerLog);
  connect(f.administationGroup, &QGroupBox::toggled, this,
          &AdministrationWidget::administrationGroupToggled);
  // Each change of choice checks one button and unchecks the other: only the checked one acts.
  connect(f.runWorkerAsServiceRadio, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) runWorkerAs(true);
  });
  connect(f.runWorkerAsDesktopUserRadio, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) runWorkerAs(false);
  });

  for (BookmarkText* pane : {f.supervisorLogBookmarkText, f.workerLogBookmarkText}) {
    pane->seekToTop();
    pane->addRegex(QRegularExpression(QStringLiteral("ERROR")));
  }
}

void AdministrationWidget::administrationGroupToggled(bool checked) {
  // The connection is made at the first toggle, not at construction. The flag keeps later toggles
  // from adding another, which would run workerSelectionChanged several times for one change.
  if (!workerSelectionConnected_) {
    workerSelectionConnected_ = true;
    if (KilnUIMainWindow* window = plugin::PluginManager::me()->mainWindow())
      connect(window, &KilnUIMainWindow::workerSelectionChanged, this,
              &AdministrationWidget::workerSelectionChanged);
  }
  // Unchecking reads nothing and leaves the tables and logs as they are.
  if (!checked) return;
  KILN_BUSY;
  // The configuration and log calls start pool reads and return. The two state calls in between
  // ask four questions on this thread, so at 5 s each they can hold it for 20 s.
  updateSupervisorConfig();
  updateWorkerConfig();
  updateSupervisorState();
  updateWorkerState();
  updateSupervisorLog();
  updateWorkerLog();
}

void AdministrationWidget::workerSelectionChanged() {
  KILN_BUSY;
  updateWorkerConfig();
}

// ---- service state and actions ---------------------------------------------------------------

void AdministrationWidget::showServiceState(Service& service) {
  const platform::ServiceAnswer running = service.control.isRunning();
  // Three states: true, false, or empty when the daemon gave no answer. startStopService acts on
  // this value.
  service.running = running.value;
  // An unknown state also reads "Start", but the button is then disabled.
  service.startStop->setText(running.yes() ? hostText("Stop") : hostText("Start"));
  // What cannot be told cannot be acted on: restart still can.
  service.startStop->setEnabled(running.value.has_value());
  service.startStop->setToolTip(running.error);

  const platform::ServiceAnswer atBoot = service.control.isAutoStart();
  // Without the blocker, showing the state would emit stateChanged, and flipAutoStart would
  // reverse the very setting just read.
  const QSignalBlocker blockCheck(service.atBoot);
  // The third state is on offer just while the answer is missing. Otherwise a click moves between
  // checked and unchecked.
  service.atBoot->setTristate(!atBoot.value);
  service.atBoot->setCheckState(!atBoot.value   ? Qt::PartiallyChecked
                                : *atBoot.value ? Qt::Checked
                                                : Qt::Unchecked);
  service.atBoot->setToolTip(atBoot.error);
  // The supervisor has no choice of how to run; the two radio buttons below belong to the worker.
  if (&service != &worker_) return;
  QRadioButton* asService = form_.runWorkerAsServiceRadio;
  QRadioButton* asUser = form_.runWorkerAsDesktopUserRadio;
  const QSignalBlocker blockService(asService);
  const QSignalBlocker blockUser(asUser);
  // Neither is checked while it cannot be told; exclusive buttons cannot show that.
  asService->setAutoExclusive(false);
  asUser->setAutoExclusive(false);
  // An empty optional equals neither true nor false, so an unknown setting leaves both buttons
  // unchecked.
  asService->setChecked(atBoot.value == true);
  asUser->setChecked(atBoot.value == false);
  // Restored after both are set, so the next click again unchecks the other button.
  asService->setAutoExclusive(true);
  asUser->setAutoExclusive(true);
}

void AdministrationWidget::updateSupervisorState() {
  KILN_BUSY;
  showServiceState(supervisor_);
}

void AdministrationWidget::updateWorkerState() {
  KILN_BUSY;
  showServiceState(worker_);
}

// The actions run on the pool and the second function then updates the panel. The service is a
// member of the panel, so the pointer to it may be used as long as `self` is not null.
void AdministrationWidget::runServiceActions(Service& service, QList<Action> actions,
                                             bool recheck) {
  // Shared because the cursor has to outlast this method: the finishing function holds it and lets
  // it go.
  auto busy = std::make_shared<ScopedBusyCursor>(util::sourcePath(__FILE__), __LINE__);
  // While the group is disabled its buttons take no clicks, so no second action can be started
  // from them in the meantime.
  service.group->setEnabled(false);
  // The task works on a copy and does not touch the panel, which may be destroyed while it runs.
  const platform::ServiceControl control = service.control;
  // Carries the error from the task to the finishing function, which runs after it; empty means
  // nothing failed.
  auto failure = std::make_shared<QString>();
  const QPointer<AdministrationWidget> self(this);
  Service* target = &service;
  logging::runBackgroundTask(
      [control, actions, failure] {
        // The first failure ends the list. For {DisableAtBoot, EnableForDesktopUser}, a failed
        // first step leaves the second untried.
        for (Action action : actions) {
          const platform::ServiceAnswer done = control.run(action);
          if (!done.yes()) {
            *failure = done.error;
            return;
          }
        }
      },
      [self, target, busy, failure, recheck]() mutable {
        // Comes before the check of `self`, so the cursor returns to normal even when the panel is
        // gone, and before a warning opens.
        busy.reset();
        if (!self) return;
        target->group->setEnabled(true);
        if (!failure->isEmpty()) {
          // The state shown before may no longer hold.
          target->running.reset();
          dialog::Prompter::current().warning(self, target->group->title(), *failure);
        }
        self->showServiceState(*target);
        if (!recheck) return;
        // A daemon may still be starting or stopping when the action returns. Both delays count
        // from this moment, so the state is read now, after 5 s and after 10 s.
        for (int ms : recheckMs)
          self->hostSeams_.later(ms, [self, target] {
            if (self) self->showServiceState(*target);
          });
      });
}

void AdministrationWidget::startStopService(Service& service) {
  // The state shown decides, not the button's translated text.
  if (!service.running) return;
  // A service shown as running gets Stop, one shown as stopped gets Start.
  runServiceActions(service, {*service.running ? Action::Stop : Action::Start}, true);
}

void AdministrationWidget::startStopSupervisorService() {
  startStopService(supervisor_);
}

void AdministrationWidget::startStopWorkerService() {
  startStopService(worker_);
}

// Does not look at the state shown, so it also works while that state is unknown.
void AdministrationWidget::restartService(Service& service) {
  runServiceActions(service, {Action::Restart}, true);
}

void AdministrationWidget::restartSupervisorService() {
  restartService(supervisor_);
}

void AdministrationWidget::restartWorkerService() {
  restartService(worker_);
}

// The box flips what the daemon reports, whatever the box shows.
void AdministrationWidget::flipAutoStart(Service& service) {
  Service* target = &service;
  // Waits 100 ms, so the question to the daemon is asked after the box has finished handling the
  // click.
  hostSeams_.later(100, [self = QPointer<AdministrationWidget>(this), target] {
    if (!self) return;
    const platform::ServiceAnswer atBoot = target->control.isAutoStart();
    // The click has already changed the box, so after the warning the state is shown again to undo
    // that.
    if (!atBoot.value) {
      dialog::Prompter::current().warning(self, target->group->title(), atBoot.error);
      self->showServiceState(*target);
      return;
    }
    // A daemon that reports starting at boot gets DisableAtBoot, otherwise EnableAtBoot. The
    // setting holds as soon as the action returns, so no later rechecks are asked for.
    self->runServiceActions(*target, {*atBoot.value ? Action::DisableAtBoot : Action::EnableAtBoot},
                            false);
  });
}

// The new check state passed in is ignored; flipAutoStart goes by the daemon's answer.
void AdministrationWidget::toggleSupervisorAutoStart(int) {
  flipAutoStart(supervisor_);
}

void AdministrationWidget::toggleWorkerServiceAutoStart(int) {
  flipAutoStart(worker_);
}

// The other way of running is switched off before the chosen one is switched on. If the second
// step fails, neither is on, rather than both.
void AdministrationWidget::runWorkerAs(bool service) {
  if (service)
    runServiceActions(worker_, {Action::DisableForDesktopUser, Action::EnableAtBoot}, false);
  else
    runServiceActions(worker_, {Action::DisableAtBoot, Action::EnableForDesktopUser}, false);
}

// The button changes between "Start" and "Stop". Fixing it to the fitted size of the restart
// button keeps it from jumping and lines the two up.
void AdministrationWidget::fitServiceButtons() {
  for (Service* service : {&supervisor_, &worker_}) {
    service->restart->adjustSize();
    service->startStop->setFixedSize(service->restart->size());
  }
}

// ---- configuration ---------------------------------------------------------------------------

void AdministrationWidget::fillConfigTable(QTableWidget* table,
                                           const std::optional<QMap<QString, QString>>& map) {
  // Painting is held back until the table is complete, so it does not flicker through half-filled
  // rows.
  table->setUpdatesEnabled(false);
  table->clearContents();
  // Must come before the items are set: setItem ignores a row beyond the count. No map gives an
  // empty table.
  table->setRowCount(map ? int(map->size()) : 0);
  table->setColumnCount(2);
  if (map) {
    int row = 0;
    // QMap runs in key order, so the options appear sorted by name. The table takes ownership of
    // the items.
    for (auto it = map->cbegin(); it != map->cend(); ++it, ++row) {
      table->setItem(row, 0, new QTableWidgetItem(it.key()));
      table->setItem(row, 1, new QTableWidgetItem(it.value()));
    }
  }
  table->resizeColumnToContents(0);
  table->resizeRowsToContents();
  table->setUpdatesEnabled(true);
}

void AdministrationWidget::updateSupervisorConfig() {
  const QVariantMap information =
      config::ConfigManager::config(config::constants::configKilnSupervisorInformation)
          ->value()
          .toMap();
  // The label follows the hostname on each call, even when the table below it is not read again.
  if (information.contains(QStringLiteral("hostname"))) {
    supervisorHostName_ = information.value(QStringLiteral("hostname")).toString();
    form_.supervisorDetailsLabel->setText(
        hostText("Supervisor configuration: %1").arg(supervisorHostName_));
  }
  // A read under way fills the table when it ends.
  if (supervisorConfigReads_->busy()) return;
  // A recent result is put back from memory without asking the supervisor.
  if (fresh(supervisorConfigFilledMs_)) {
    fillConfigTable(form_.supervisorDetailsTable, supervisorConfigMap_);
    return;
  }
  // The pool thread gets its own copy of the seams, so it does not read the panel's members while
  // the GUI thread may change them.
  const HostSeams seams = hostSeams_;
  const QPointer<AdministrationWidget> self(this);
  // Reads come in two halves: this function runs on the pool and gathers the data, and the one it
  // returns shows them on the GUI thread.
  supervisorConfigReads_->start([seams, self]() -> std::function<void()> {
    auto local = std::make_shared<ZxConfig>();
    seams.localConfig(*local);
    ZxConfig supervisor;
    std::optional<QMap<QString, QString>> map;
    if (seams.supervisorConfig(supervisor)) map = buildConfigMap(supervisor);
    return [self, local, map] {
      if (!self) return;
      self->localConfig_ = local;
      // A failed read keeps what was shown and is tried again next time.
      if (map) {
        self->supervisorConfigMap_ = map;
        self->supervisorConfigFilledMs_ = util::Clock::steadyMs();
      }
      // After a failure this shows the earlier map, or an empty table if no read has succeeded
      // yet.
      self->fillConfigTable(self->form_.supervisorDetailsTable, self->supervisorConfigMap_);
    };
  });
}

// Shows the first selected worker, or the local host when none is selected. A new name starts a
// read at once, whatever the age of the table; the same name starts one when none is pending and
// the last result is too old.
void AdministrationWidget::updateWorkerConfig() {
  const QStringList selected = hostSeams_.selectedWorkerNames();
  const QString name = selected.isEmpty() ? localHostName_ : selected.first();
  if (name == lastWorkerName_ && (workerReadPending_ || fresh(workerConfigFilledMs_))) {
    // With a read pending the table is left alone, as the result will fill it.
    if (!workerReadPending_) fillConfigTable(form_.workerDetailsTable, workerConfigMap_);
    return;
  }
  lastWorkerName_ = name;
  form_.workerDetailsLabel->setText(hostText("Worker configuration: %1").arg(name));
  // Numbers the reads so that a late result can be told apart. Selecting one worker and then
  // another gives 1 and 2; when the first answer arrives, its 1 no longer matches and it is
  // dropped.
  const int generation = ++workerGeneration_;
  workerReadPending_ = true;
  const HostSeams seams = hostSeams_;
  const QPointer<AdministrationWidget> self(this);
  workerConfigReads_->start([seams, self, name, generation]() -> std::function<void()> {
    std::optional<QMap<QString, QString>> map;
    // Only a worker the farm calls active is asked.
    ZxConfig config;
    // An inactive worker and a failed configuration read both leave the map empty, and both are
    // shown as not available.
    if (seams.workerActive(name) && seams.workerConfig(name, config)) map = buildConfigMap(config);
    return [self, name, generation, map] {
      if (!self || generation != self->workerGeneration_) return;
      // Cleared after the generation check, so an outdated result cannot end the wait for the
      // current one.
      self->workerReadPending_ = false;
      // The table never shows one worker's configuration under another's name.
      self->workerConfigMap_ = map;
      if (!map)
        self->form_.workerDetailsLabel->setText(
            hostText("Worker configuration: %1 (not available)").arg(name));
      // Set even without a configuration, unlike for the supervisor: a worker that is not
      // available is asked again after 120 s, not at each refresh.
      self->workerConfigFilledMs_ = util::Clock::steadyMs();
      self->fillConfigTable(self->form_.workerDetailsTable, self->workerConfigMap_);
    };
  });
}

// ---- logs ------------------------------------------------------------------------------------

void AdministrationWidget::readLog(bool supervisor) {
  // The settings are read here on the GUI thread and passed on as values. A base path of
  // "/tmp/logs" gives "/tmp/logs/supelog" for the supervisor.
  const QString defaultPath =
      config::InternalConfigManager::config(config::constants::configInternalKilnDefaultLogPath) +
      (supervisor ? QStringLiteral("/supelog") : QStringLiteral("/workerlog"));
  const QString option =
      supervisor ? QStringLiteral("supervisor_logfile") : QStringLiteral("worker_logfile");
  const int lastLines =
      config::ConfigManager::config(config::constants::configUIShowLastNLogLines)->value().toInt();
  const HostSeams seams = hostSeams_;
  const QPointer<AdministrationWidget> self(this);
  // The two logs have separate readers, so refreshing one does not discard a read of the other.
  util::NewestRead* reads = supervisor ? supervisorLogReads_ : workerLogReads_;
  reads->start(
      [seams, self, option, defaultPath, lastLines, supervisor]() -> std::function<void()> {
        // Read here, not taken from the panel: the configuration read may not have ended yet.
        ZxConfig local;
        seams.localConfig(local);
        const ZxString key = util::toZxString(option);
        // A log file named in the local configuration takes precedence over the default path.
        const QString path = local.exists(key) ? farm::zxText(local.option(key)) : defaultPath;
        // Shared so that copying the returned function does not copy the lines.
        auto tail = std::make_shared<util::LogTail>(util::readLogTail(path, lastLines));
        return [self, tail, supervisor] {
          if (!self) return;
          AdministrationWidgetForm& f = self->form_;
          BookmarkText* pane = supervisor ? f.supervisorLogBookmarkText : f.workerLogBookmarkText;
          // A missing file disables the pane and leaves its label as it was.
          if (!tail->exists) {
            pane->disableText(true);
            return;
          }
          (supervisor ? f.supervisorLogLabel : f.workerLogLabel)
              ->setText((supervisor ? hostText("Supervisor log: %1") : hostText("Worker log: %1"))
                            .arg(self->localHostName_));
          pane->disableText(false);
          pane->setText(tail->lines, tail->offset);
          // The end of the log is its newest part, so the pane opens there.
          pane->seekToBottom();
        };
      });
}

void AdministrationWidget::updateSupervisorLog() {
  readLog(true);
}

void AdministrationWidget::updateWorkerLog() {
  readLog(false);
  // Refreshing the worker's log brings its configuration up to date as well. When
  // administrationGroupToggled has just started that read, this call finds it pending and does
  // nothing.
  updateWorkerConfig();
}

}  // namespace ui::widget
