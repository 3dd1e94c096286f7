/*
 * Builds the main window from its form, swaps in its own list docks and keeps the selected job's
 * panels up to date. The constructor makes widgets, models, menus and connections in an order
 * where later steps use what earlier ones made; init() must follow to load panel plug-ins and the
 * saved state. A one-second timer re-reads the selected job once its data is old enough. The
 * supervisor proxy client is shared by the process under a mutex, and one window at a time hears
 * of its connection. The destructor cuts connections before it saves the state.
 */
#include "ui/KilnUIMainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <mutex>

#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "exception/KilnUIError.h"
#include "exception/MakeShared.h"
#include "farm/FarmQueries.h"
#include "logging/LogManager.h"
#include "logging/impl/TextFieldLogger.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/DataModelManager.h"
#include "model/FrameItem.h"
#include "model/FrameModel.h"
#include "model/FrameThumbnailDelegate.h"
#include "model/InstanceItem.h"
#include "model/SpacedItemDelegate.h"
#include "platform/GlobalKeyboardShortcut.h"
#include "platform/TitleBarColor.h"
#include "platform/X11Display.h"
#include "plugin/PluginManager.h"
#include "plugin/integration/KilnUI.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnJob.h"
#include "type/ValueTypes.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/MiniJobsView.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/SettingsView.h"
#include "ui/ThemeManager.h"
#include "ui/WindowSignals.h"
#include "ui/list/ListRows.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/JobLogCache.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/PipelineDock.h"
#include "ui/widget/PythonConsole.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "util/Clock.h"
#include "util/Connections.h"
#include "util/PythonContext.h"
#include "util/SourcePath.h"
#include "util/Strings.h"
#include "util/Username.h"
#include "version/Version.h"

namespace ui {

namespace constants = config::constants;

namespace {

// Also the key by which setConnected() recognises its own message in the error bar, so it is
// compared as well as shown.
const QString disconnectedMessage = QStringLiteral("Disconnected from supervisor proxy");
const QString disconnectedDetails = QStringLiteral(
    "The supervisor proxy daemon should be running on the supervisor but it cannot be found.");
const QString defaultTheme = QStringLiteral("Blue");

// Guards sharedClient and clientWindow, which are read and changed together.
std::mutex clientMutex;
std::shared_ptr<proxy::KilnSupervisorProxyClient> sharedClient;
// The window the shared client reports its connection to.
const KilnUIMainWindow* clientWindow = nullptr;

// Empty until setDeferredRun() fills it; init() then hands its delayed plug-in loading to it in
// place of a QTimer. The function-local static is built at first use, whatever the order in which
// other statics are made.
KilnUIMainWindow::DeferredRun& deferredRun() {
  static KilnUIMainWindow::DeferredRun defer;
  return defer;
}

std::function<bool(const QWidget*)>& activeWindowTest() {
  static std::function<bool(const QWidget*)> test;
  return test;
}

// Null is accepted and skipped. The text gets two spaces in front and three behind, and a second
// call would pad it again, so each dock goes through here once.
void padDockTitle(QDockWidget* dock) {
  if (dock) dock->setWindowTitle(QStringLiteral("  %1   ").arg(dock->windowTitle()));
}

QVariant setting(const type::ConfigDetail& detail) {
  return config::ConfigManager::config(detail)->value();
}

// Dock toggles are added by dock; a dock deleted for this user adds nothing. A dock turned on
// comes to the front of its tab group: the built-in layouts keep hidden docks there.
void addToggle(QMenu* menu, QDockWidget* dock) {
  if (!dock) return;
  menu->addAction(dock->toggleViewAction());
  // triggered comes from the user's choice, not from the check mark following the dock as code
  // shows or hides it, so restoring a layout raises nothing through here. With the dock as context
  // the connection ends with the dock.
  QObject::connect(dock->toggleViewAction(), &QAction::triggered, dock, [dock](bool on) {
    if (on) dock->raise();
  });
}

}  // namespace

KilnUIMainWindow::KilnUIMainWindow(QWidget* parent)
    : QMainWindow(parent),
      _form(std::make_unique<KilnUIMainWindowForm>()),
      _loginUser(util::username()),
      _windowTitle(constants::applicationName) {
  KilnUIMainWindowForm& form = *_form;
  form.setupUi(this);
  _panels = std::make_unique<panel::JobDetailPanels>(form, [this] { return _closing; });
  connectDetailPanelSignals();
  forwardWindowSignals();

  plugin::PluginManager::me()->setMainWindow(this);
  // The size is asked through a lambda because _mainJobDock, which answers it, is not made until
  // replaceListDocks() runs below.
  ThemeManager::setWindow(this, [this] { return standardButtonSize(); });
  connect(ThemeManager::self(), &ThemeManager::titleBarColorChanged, this,
          [this](const QColor& colour) {
            if (ThemeManager::window() == this) setTitleBarColor(colour);
          });
  sideUpdateLoop();

  // Code from here on that touches the job, worker or pipeline dock needs the replacements, not
  // the docks that setupUi() made and this call deletes.
  replaceListDocks();
  // takeCentralWidget() gives up the window's ownership of the widget, so it is deleted by hand,
  // and the form's pointer is cleared to keep it from dangling.
  delete takeCentralWidget();
  form.centralwidget = nullptr;
  form.preferencesAction->setEnabled(false);

  // One logger serves four levels and writes to form.logText. LogManager is given the same shared
  // pointer, so the destructor disables the logger before the text widget goes.
  _textFieldLogger = exception::makeShared<logging::impl::TextFieldLogger>(form.logText);
  for (const QString& level : {constants::logLevelWarning, constants::logLevelInfo,
                               constants::logLevelVerbose, plugin::integration::logLevelPlugin}) {
    logging::LogManager::addLogger(level, _textFieldLogger);
  }

  _framesProxy = new model::CustomFieldFilterProxyModel({2, 3, 7, 8}, this);
  _instancesProxy = new model::CustomFieldFilterProxyModel({0, 1, 2}, this);

  connectWindowTitle();

  configureTabPositions();
  // The three docks form one tab group. A dock tabbed onto another lands in front of it, so
  // framesDock is raised afterwards to be the tab that shows.
  tabifyDockWidget(form.framesDock, form.instancesDock);
  tabifyDockWidget(form.instancesDock, form.runningInstancesDock);
  _mainJobDock->raise();
  form.framesDock->raise();

  configureTreeModels();

  _miniJobsView = new MiniJobsView(this, nullptr);

  _console = new widget::PythonConsole(form.consoleDockContents, util::getMainKilnPythonContext());
  form.consoleLayout->addWidget(_console);

  // Listens to the trees' selection models. Qt gives a view a new selection model whenever
  // setModel() is called, so the models have to be in place first or these connections would stay
  // with the old ones.
  connectFrameAndInstanceTrees();

  makeTreeMenus();

  connectLogRefreshAndTreeDocks();
  connectPanelHandlers();
  connect(form.preferencesAction, &QAction::triggered, this, [this] { showSettings(QString()); });

  connectMenuActions();
  fillPanelsMenu();
  configureLayouts();

  padDockTitles();
  keepAdministrationForAdministrators();
  form.menuPanels->addSeparator();
  addToggle(form.menuPanels, form.dependencyGraphDock);
  addToggle(form.menuPanels, form.timeGraphDock);
  form.menuPanels->addSeparator();
  addToggle(form.menuPanels, form.consoleDock);
  addToggle(form.menuPanels, form.logDock);

  connect(model::DataModelManager::get(), &model::DataModelManager::instancesUpdated, this,
          &KilnUIMainWindow::updateInstancesTree);
  connect(model::DataModelManager::get(), &model::DataModelManager::framesUpdated, this,
          &KilnUIMainWindow::updateFramesTree);

  if (_mainJobDock->isVisible()) _mainJobDock->setFocus();

  form.logText->setReadOnly(true);
  for (QTreeView* tree : {_mainJobDock->treeView(), _mainWorkerDock->treeView(), form.framesTree,
                          form.instancesTree}) {
    tree->setAttribute(Qt::WA_MacShowFocusRect, false);
  }

  configureVisualStyle();
  updateOutputRegex();

  _frameThumbnailDelegate = std::make_shared<model::FrameThumbnailDelegate>(form.framesTree);
  // The shared pointer owns the delegate. The constructor was given the tree, so the parent is
  // taken away to keep the tree from deleting it as well; setItemDelegateForColumn() takes no
  // ownership.
  _frameThumbnailDelegate->setParent(nullptr);
  form.framesTree->setItemDelegateForColumn(0, _frameThumbnailDelegate.get());
  connect(_frameThumbnailDelegate.get(), &model::FrameThumbnailDelegate::updateRequired, this,
          [this] {
            // The time is stored at every signal, with or without a resize, so the test measures
            // the gap since the previous signal. With nothing stored yet, signals at 0, 60 and 130
            // ms fit the column at 0 only, as the gaps of 60 and 70 ms stay within 100.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (!_lastFrameColumnFit.isValid() || _lastFrameColumnFit.msecsTo(now) > 100) {
              _form->framesTree->resizeColumnToContents(0);
            }
            _lastFrameColumnFit = now;
          });

  form.instancesTree->setItemDelegate(new model::SpacedItemDelegate(form.instancesTree));
}

KilnUIMainWindow::~KilnUIMainWindow() {
  // Set first: the dock visibility handlers and the detail panels read it, and must see it before
  // any widget changes state.
  _closing = true;
  // The window's own signals only: Qt's style keeps per-widget caches that it clears on
  // destroyed(), and cutting that connection leaves a stale entry for whatever widget is next
  // made at this address.
  const QMetaObject* own = &KilnUIMainWindow::staticMetaObject;
  // methodOffset() is the index of the first method this class declares, so the loop skips what
  // QMainWindow, QWidget and QObject declare, destroyed() among them. In the destructor
  // metaObject() is this class's own.
  for (int i = own->methodOffset(); i < metaObject()->methodCount(); ++i) {
    const QMetaMethod method = metaObject()->method(i);
    if (method.methodType() == QMetaMethod::Signal)
      disconnect(this, method, nullptr, QMetaMethod());
  }
  // QMainWindow's destructor hides the docks as it deletes them.
  util::disconnectDescendantsFrom(this);
  disconnect(model::DataModelManager::get(), nullptr, this, nullptr);
  // The frame model is the process's; the frames it shows are this window's job's.
  model::DataModelManager::frameModel()->update(nullptr);
  // Stops the shared client even when it reports to another window; only the window it reports to
  // also drops it.
  releaseProxyClient();
  // Themed widgets ask no more of a window being taken apart.
  if (ThemeManager::window() == this) ThemeManager::setWindow(nullptr, {});
  if (_textFieldLogger) _textFieldLogger->disable(true);
  // Destruction always completes: a state that cannot be saved is lost, not fatal.
  try {
    saveUIState();
  } catch (...) {
  }
  // The delegate's view goes with the window's children; the delegate must not outlive them.
  if (_form && _form->framesTree) _form->framesTree->setItemDelegateForColumn(0, nullptr);
  _frameThumbnailDelegate.reset();
  delete _miniJobsView;
}

// Shows the plain application name at once and then asks for the title with the version. Both
// supervisor settings lead to the same rebuild when they change.
void KilnUIMainWindow::connectWindowTitle() {
  connect(
      this, &KilnUIMainWindow::titleStringChanged, this,
      [this](const QString& title) {
        _windowTitle = title;
        setWindowTitle(title);
      },
      Qt::QueuedConnection);
  const auto updateTitle = [this] { updateWindowTitle(); };
  connect(config::ConfigManager::config(constants::configKilnOverrideSupervisor).get(),
          &config::IConfig::valueChanged, this, updateTitle);
  connect(config::ConfigManager::config(constants::configKilnSupervisorInformation).get(),
          &config::IConfig::valueChanged, this, updateTitle);

  setWindowTitle(_windowTitle);
  updateWindowTitle();
}

// Double-click and change of row lead to overloads of the same handlers: a double-click on the row
// that is already current changes no row, so it needs a connection of its own.
void KilnUIMainWindow::connectFrameAndInstanceTrees() {
  KilnUIMainWindowForm& form = *_form;
  QTreeView* runningList = form.runningInstancesWidget->runningInstancesList();
  connect(form.framesTree, &QTreeView::doubleClicked, this,
          qOverload<QModelIndex>(&KilnUIMainWindow::frameSelected));
  connect(form.framesTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          qOverload<QModelIndex, QModelIndex>(&KilnUIMainWindow::frameSelected));
  connect(form.refreshFramesButton, &QToolButton::released, this,
          [this] { refreshJob(currentJob(), false); });
  connect(form.instancesTree, &QTreeView::doubleClicked, this,
          qOverload<QModelIndex>(&KilnUIMainWindow::instanceSelected));
  connect(form.refreshInstancesButton, &QToolButton::released, this,
          [this] { refreshJob(currentJob(), false); });
  connect(runningList, &QTreeView::doubleClicked, this,
          qOverload<QModelIndex>(&KilnUIMainWindow::runningInstanceSelected));
  connect(form.instancesTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          qOverload<QModelIndex, QModelIndex>(&KilnUIMainWindow::instanceSelected));
  if (runningList->selectionModel()) {
    connect(runningList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            qOverload<QModelIndex, QModelIndex>(&KilnUIMainWindow::runningInstanceSelected));
  }
}

// Each menu is a child of its tree and is deleted with it; they are made empty, and the handlers
// connected below answer the requests.
void KilnUIMainWindow::makeTreeMenus() {
  KilnUIMainWindowForm& form = *_form;
  QTreeView* jobTree = _mainJobDock->treeView();
  QTreeView* workerTree = _mainWorkerDock->treeView();
  QTreeView* runningList = form.runningInstancesWidget->runningInstancesList();
  _jobTreeMenu = new QMenu(jobTree);
  _workerTreeMenu = new QMenu(workerTree);
  _frameTreeMenu = new QMenu(form.framesTree);
  _instanceTreeMenu = new QMenu(form.instancesTree);
  _runningInstanceTreeMenu = new QMenu(runningList);
  _jobTreeHeaderMenu = new QMenu(jobTree);
  _workerTreeHeaderMenu = new QMenu(workerTree);
  _frameTreeHeaderMenu = new QMenu(form.framesTree);
  _instanceTreeHeaderMenu = new QMenu(form.instancesTree);
  _runningInstanceTreeHeaderMenu = new QMenu(runningList);

  jobTree->setContextMenuPolicy(Qt::CustomContextMenu);
  const auto onMenuRequest = [this](QWidget* widget, std::function<void(QPoint)> show) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, std::move(show));
  };
  onMenuRequest(jobTree->header(), [this](QPoint) { displayJobsTreeHeaderMenu(); });
  onMenuRequest(workerTree->header(), [this](QPoint) { displayWorkersTreeHeaderMenu(); });
  onMenuRequest(form.framesTree->header(), [this](QPoint) { displayFramesTreeHeaderMenu(); });
  onMenuRequest(form.instancesTree->header(), [this](QPoint) { displayInstancesTreeHeaderMenu(); });
  onMenuRequest(runningList->header(), [this](QPoint) { displayRunningInstancesTreeHeaderMenu(); });
  onMenuRequest(form.framesTree, [this](QPoint point) { displayFrameTreeMenu(point); });
  onMenuRequest(form.instancesTree, [this](QPoint point) { displayInstanceTreeMenu(point); });
  onMenuRequest(runningList, [this](QPoint point) { displayRunningInstanceTreeMenu(point); });
}

void KilnUIMainWindow::connectLogRefreshAndTreeDocks() {
  KilnUIMainWindowForm& form = *_form;
  connect(form.stdoutBookmarkText, &widget::BookmarkText::refreshLogs, this,
          &KilnUIMainWindow::refreshStdout);
  // visibilityChanged also comes when a dock's tab is chosen or covered, so the effect runs each
  // time the dock's contents come into view. Once _closing is set it does nothing, as the docks
  // are then being deleted.
  const auto whenShown = [this](QDockWidget* dock, std::function<void()> effect) {
    connect(dock, &QDockWidget::visibilityChanged, this, [this, effect](bool visible) {
      if (!_closing && visible) effect();
    });
  };
  whenShown(form.framesDock, [this] { framesShown(); });
  whenShown(form.instancesDock, [this] { instancesShown(); });
  connect(form.stderrBookmarkText, &widget::BookmarkText::refreshLogs, this,
          &KilnUIMainWindow::refreshStderr);
}

void KilnUIMainWindow::padDockTitles() {
  KilnUIMainWindowForm& form = *_form;
  // Those deleted for this user included, while they still exist.
  for (QDockWidget* dock :
       {static_cast<QDockWidget*>(_mainJobDock), static_cast<QDockWidget*>(_mainWorkerDock),
        form.framesDock, form.instancesDock, form.runningInstancesDock, form.jobPropertiesDock,
        form.stdoutDock, form.stderrDock, form.previewDock, form.thumbnailsDock,
        form.jobInternalsDock, form.hostPropertiesDock, form.hostConfigurationDock,
        form.administrationDock, form.timeGraphDock, form.dependencyGraphDock, form.pipelineDock,
        form.logDock, form.consoleDock}) {
    padDockTitle(dock);
  }
}

// Decides which docks and menus this user keeps. Administrators get the administration widget, and
// the pipeline dock only with centralized preferences. For others the docks and the menu are
// deleted and the form's pointers nulled, which addToggle() takes as nothing to do.
void KilnUIMainWindow::keepAdministrationForAdministrators() {
  KilnUIMainWindowForm& form = *_form;
  if (isAdministrator()) {
    form.addAdministrationWidget();
    addToggle(form.menuPanels, form.administrationDock);
    if (config::InternalConfigManager::supportsCentralizedPreferences()) {
      addToggle(form.menuPanels, form.pipelineDock);
    } else {
      delete form.pipelineDock;
      form.pipelineDock = nullptr;
    }
    return;
  }
  delete form.administrationDock;
  delete form.pipelineDock;
  delete form.menuAdministration;
  form.administrationDock = nullptr;
  form.administrationWidget = nullptr;
  form.pipelineDock = nullptr;
  form.menuAdministration = nullptr;
  form.menuDatabase_Administration = nullptr;
  form.menuData_Integrity_Checks = nullptr;
}

// The replacements are written back into the form as well, so code that reaches docks through the
// form and code that uses the members see the same objects.
void KilnUIMainWindow::replaceListDocks() {
  KilnUIMainWindowForm& form = *_form;
  _mainJobDock = new widget::CustomModelViewDock(this);
  // QMainWindow's saveState() and restoreState() know a dock by its object name; changing one of
  // these names would cut the dock off from layouts saved under the old one.
  _mainJobDock->setObjectName(QStringLiteral("MainCustomJobDock"));
  delete form.customJobDock;
  form.customJobDock = _mainJobDock;
  _activeJobDock = _mainJobDock;

  _mainWorkerDock = new widget::CustomModelViewDock(this);
  _mainWorkerDock->setObjectName(QStringLiteral("MainCustomWorkerDock"));
  delete form.customWorkerDock;
  form.customWorkerDock = _mainWorkerDock;
  _activeWorkerDock = _mainWorkerDock;

  auto* pipeline = new widget::PipelineDock(this);
  pipeline->setObjectName(QStringLiteral("PipelineDock"));
  delete form.pipelineDock;
  form.pipelineDock = pipeline;
}

// Access rights decide here only whether the job and worker lists get a menu entry; the docks
// themselves stay. The order of the calls is the order in the menu, which the constructor later
// continues.
void KilnUIMainWindow::fillPanelsMenu() {
  KilnUIMainWindowForm& form = *_form;
  const auto store = config::ISecurityStore::instance();
  const QString basic = QStringLiteral("Basic");
  if (store->userHasAccess(QStringLiteral("KILNUI_VIEW_JOB_LIST"), basic, _loginUser)) {
    addToggle(form.menuPanels, _mainJobDock);
  }
  if (store->userHasAccess(QStringLiteral("KILNUI_VIEW_WORKER_LIST"), basic, _loginUser)) {
    addToggle(form.menuPanels, _mainWorkerDock);
  }
  addToggle(form.menuPanels, form.framesDock);
  addToggle(form.menuPanels, form.instancesDock);
  addToggle(form.menuPanels, form.runningInstancesDock);
  form.menuPanels->addSeparator();
  for (QDockWidget* dock : {form.jobPropertiesDock, form.stdoutDock, form.stderrDock,
                            form.previewDock, form.thumbnailsDock, form.jobInternalsDock}) {
    addToggle(form.menuPanels, dock);
  }
  form.menuPanels->addSeparator();
  addToggle(form.menuPanels, form.hostPropertiesDock);
}

// With security support the store alone decides and the local setting is ignored; the setting
// counts only without it.
bool KilnUIMainWindow::isAdministrator() const {
  if (config::InternalConfigManager::supportsSecurity()) {
    return config::ISecurityStore::instance()->userHasAccess(QStringLiteral("KILN_ADMIN"),
                                                             QStringLiteral("Admin"), _loginUser);
  }
  return setting(constants::configKilnIsAdmin).toBool();
}

// ---- initialisation, preferences, title ---------------------------------------------------

void KilnUIMainWindow::init() {
  // Second stage of start-up, run once the constructor is done: it uses the docks, menus and mini
  // view made there.
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  QThreadPool* pool = QThreadPool::globalInstance();
  // A limit of 4 or 8 becomes 8 while 9 or more is kept, so the pool has at least eight threads
  // for background tasks.
  if (pool->maxThreadCount() < 9) pool->setMaxThreadCount(8);

  plugin::PluginManager::me()->init();
  const config::ConfigManager::Catalog catalog = config::ConfigManager::catalog();

  configureCustomJobDock(_mainJobDock, QStringLiteral("Jobs"));
  configureCustomWorkerDock(_mainWorkerDock, QStringLiteral("Workers"));

  registerConfigurationHooks(catalog);

  const auto registry = plugin::PluginManager::me();
  // Panels are added and set up before loadUIState(). Qt's restoreState() places just the docks
  // that exist when it is called, so a dock made later would miss its saved place.
  for (const QString& root : pluginRoots())
    registry->addPanelPluginsFromDirectory(root + QStringLiteral("/panels"), QString());
  registry->setupPanels(_form->menuPanels);
  loadUIState();
  placeListsWhenUnplaced();

  // A submission from the command line gets the plug-ins at once; otherwise they load three
  // seconds later, through the hook of setDeferredRun() when one is set.
  if (config::InternalConfigManager::runSubmitFromCommandLine()) {
    initPlugins();
  } else if (const DeferredRun& defer = deferredRun()) {
    defer(3000, [window = QPointer<KilnUIMainWindow>(this)] {
      if (window) window->initPlugins();
    });
  } else {
    // The window is the timer's context: a window gone by then loads nothing.
    QTimer::singleShot(3000, Qt::CoarseTimer, this, [this] { initPlugins(); });
  }

  const QString shortcut = setting(constants::configUIMiniUIShortcut).toString();
  if (!shortcut.isEmpty()) platform::registerGlobalKeyboardShortcut(shortcut, this);
  _miniJobsView->init();
  showCentralPreferencesWarning();
  _initialised = true;
}

// Fallback for a job dock that has no place in the window yet, for which Qt reports
// NoDockWidgetArea. The job list alone is tested, and then both lists go to the left, workers
// below jobs.
void KilnUIMainWindow::placeListsWhenUnplaced() {
  if (dockWidgetArea(_mainJobDock) != Qt::NoDockWidgetArea) return;
  addDockWidget(Qt::LeftDockWidgetArea, _mainJobDock);
  addDockWidget(Qt::LeftDockWidgetArea, _mainWorkerDock);
  splitDockWidget(_mainJobDock, _mainWorkerDock, Qt::Vertical);
  _mainJobDock->show();
  _mainWorkerDock->show();
}

void KilnUIMainWindow::showCentralPreferencesWarning() {
  // Neither case needs a warning: preferences are connected, or the supervisor has them switched
  // off. What remains is enabled but not reachable.
  if (config::InternalConfigManager::supportsCentralizedPreferences() ||
      config::InternalConfigManager::centralizedPreferencesDisabledOnSupervisor()) {
    return;
  }
  setErrorBarMessage(
      QStringLiteral(
          "Centralized preferences are enabled but not connected, using local preferences."),
      QStringLiteral(
          "Centralized Preferences failed to connect. The Kiln UI will use preferences stored on "
          "this local machine until either the connection is restored or centralized "
          "preferences are disabled on the Kiln Supervisor.\n\nYou can disable centralized "
          "preferences by adding the following line to the zx.conf file on the Kiln "
          "Supervisor:\n\t%1 = %2\n\nIn either case you will need to restart the Kiln UI.\n")
          .arg(constants::stringSupervisorConfigSupervisorFlags,
               constants::stringSupervisorConfigDisableCentralizedPreferences));
}

void KilnUIMainWindow::showSettings(const QString& page) {
  auto dialog = std::make_unique<SettingsView>(this);
  if (!page.isEmpty()) dialog->openPage(page);
  dialog->exec();  // accepted or cancelled, the settings are applied alike
  updateOutputRegex();
  emit endSettings();
  dialog.reset();  // which applies the settings
}

void KilnUIMainWindow::updateWindowTitle() {
  // The window may be gone when the task ends: the title is handed over on the GUI thread,
  // where the guard is read.
  const QPointer<KilnUIMainWindow> window(this);
  QThreadPool::globalInstance()->start([window] {
    QString title = constants::applicationName;
    const QString version = version::versionString();
    if (!version.isEmpty()) title += QStringLiteral(" %1").arg(version);
    QMetaObject::invokeMethod(
        qApp,
        [window, title] {
          if (window) emit window->titleStringChanged(title);
        },
        Qt::QueuedConnection);
  });
}

void KilnUIMainWindow::toggleMiniJobView() {
  if (_miniJobsView->isVisible()) {
    _miniJobsView->hide();
  } else {
    _miniJobsView->show();
    _miniJobsView->raise();
    _miniJobsView->activateWindow();
  }
}

// Makes the client at the first call and returns the same one until releaseProxyClient() drops it;
// the next call then makes another. The lock covers the whole body, so two threads cannot make two
// clients.
std::shared_ptr<proxy::KilnSupervisorProxyClient> KilnUIMainWindow::webSocketClient() {
  std::lock_guard lock(clientMutex);
  if (!sharedClient) {
    // The SSL setting chooses between the wss and ws schemes. It is read when the client is made,
    // so a later change has no effect on an existing client.
    const QString scheme = setting(constants::configKilnProxyUseSSL).toBool()
                               ? QStringLiteral("wss")
                               : QStringLiteral("ws");
    const QUrl url(QStringLiteral("%1://%2:%3")
                       .arg(scheme, config::InternalConfigManager::supervisorAddress(),
                            QString::number(constants::webSocketPort)));
    sharedClient = std::make_shared<proxy::KilnSupervisorProxyClient>(url, nullptr);
    sharedClient->disconnect();
  }
  // Made before any window, it is bound to the first that asks for it.
  KilnUIMainWindow* window = plugin::PluginManager::me()->mainWindow();
  // clientWindow stays set after the first binding, so later calls add no second pair of
  // connections, which would run setConnected() twice for one event.
  if (window && !clientWindow) {
    connect(
        sharedClient.get(), &proxy::KilnSupervisorProxyClient::connected, window,
        [window] { window->setConnected(true); }, Qt::DirectConnection);
    connect(
        sharedClient.get(), &proxy::KilnSupervisorProxyClient::disconnected, window,
        [window] { window->setConnected(false); }, Qt::DirectConnection);
    clientWindow = window;
  }
  return sharedClient;
}

// ---- side-update loop, connection state, error bar ---------------------------------------

void KilnUIMainWindow::sideUpdateLoop() {
  _sideUpdateTimer = new QTimer(this);
  _sideUpdateTimer->setInterval(1000);
  connect(_sideUpdateTimer, &QTimer::timeout, this, &KilnUIMainWindow::sideUpdate);
  _sideUpdateTimer->start();
}

// An empty function brings back the QTimer. init() reads the hook only when it runs, so it has to
// be set before that.
void KilnUIMainWindow::setDeferredRun(DeferredRun defer) {
  deferredRun() = std::move(defer);
}

void KilnUIMainWindow::setActiveWindowTest(std::function<bool(const QWidget*)> test) {
  activeWindowTest() = std::move(test);
}

void KilnUIMainWindow::sideUpdate() {
  if (!currentJob() || !_lastJobRefresh.isValid()) return;
  // Whole seconds, rounded down, and the comparison is strict: with a setting of 30, an age of
  // 30999 ms gives 30 and waits, while 31000 ms gives 31 and goes on. _lastJobRefresh tells only
  // whether there has been a refresh; the age comes from _lastJobRefreshMs.
  const qint64 age = (util::Clock::steadyMs() - _lastJobRefreshMs) / 1000;
  if (age <= setting(constants::configUISelectedJobAutoUpdateSeconds).toInt()) return;
  const auto& activeTest = activeWindowTest();
  const bool active = activeTest ? activeTest(this) : QApplication::activeWindow() == this;
  if (!active || !isVisible() || isMinimized()) return;
  // A tree behind another tab or in a hidden dock has an empty visible region. One visible tree is
  // enough for the refresh; with both covered the farm is spared the request.
  if (_form->framesTree->visibleRegion().isEmpty() &&
      _form->instancesTree->visibleRegion().isEmpty()) {
    return;
  }
  refreshJob(currentJob(), false);
}

// Sends one request for all the jobs and writes each answer into the record the caller holds, so
// other holders of that record see the new data.
void KilnUIMainWindow::refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) {
  QHash<int, type::KilnJob*> byId;
  QStringList ids;
  for (const auto& job : jobs) {
    // Null entries are skipped and the first record of an id wins: jobs 12, null, 12 and 15 give
    // the filter text "12,15", and a second record object for 12 is left as it was.
    if (!job || byId.contains(job->id)) continue;
    byId.insert(job->id, job.get());
    ids.append(QString::number(job->id));
  }
  if (ids.isEmpty()) return;
  ZxQuery query;
  query.filters().append(new ZxFilter(ZxString("id"), util::toZxString(ids.join(','))));
  // The list columns alone would leave the job without its work and subjobs, since the whole
  // record is replaced below.
  QStringList fields = list::jobListFields();
  fields << QStringLiteral("work") << QStringLiteral("subjobs");
  for (const QString& field : std::as_const(fields))
    query.fields().append(new ZxField(util::toZxString(field)));
  farm::KilnJobList found;
  farm::runFullZxjobinfo(query, found);
  for (const auto& record : std::as_const(found)) {
    type::KilnJob* job = record ? byId.value(record->id) : nullptr;
    if (!job) continue;
    // The average the application worked out outlives the farm's new record; the list's
    // estimate follows the new record.
    const double average = job->averageFrameTime;
    // Read before the assignment, which overwrites both this flag and the average.
    const bool estimated = job->hasListEstimate;
    *job = *record;
    if (estimated)
      type::setListEstimate(*job, average);
    else
      job->averageFrameTime = average;
  }
}

// Losing the connection replaces whatever the error bar shows. Getting it back removes only the
// disconnection message, so another one, such as the centralized preferences warning, stays.
void KilnUIMainWindow::setConnected(bool connected) {
  if (!connected) {
    setErrorBarMessage(disconnectedMessage, disconnectedDetails);
  } else if (_errorBarMessage == disconnectedMessage) {
    clearErrorBarMessage();
  }
}

// The old message is taken down first, so the bar holds at most one label and one button. Empty
// details give no button.
void KilnUIMainWindow::setErrorBarMessage(const QString& message, const QString& details) {
  clearErrorBarMessage();
  QStatusBar* bar = statusBar();
  bar->setStyleSheet(QStringLiteral("color: #000000; background-color: #FF0000;"));
  _errorLabel = new QLabel(message, bar);
  bar->addPermanentWidget(_errorLabel);
  if (!details.isEmpty()) {
    _errorMoreInfo = new QPushButton(QStringLiteral("More Info"), bar);
    connect(_errorMoreInfo, &QPushButton::released, this, [this, details] {
      QMessageBox::information(this, QStringLiteral("Error"), details, QMessageBox::Ok);
    });
    bar->addPermanentWidget(_errorMoreInfo);
  }
  _errorBarMessage = message;
}

void KilnUIMainWindow::clearErrorBarMessage() {
  delete _errorLabel.data();
  delete _errorMoreInfo.data();
  statusBar()->setStyleSheet(QString());
  _errorBarMessage.clear();
}

// ---- look ---------------------------------------------------------------------------------

void KilnUIMainWindow::configureThemes() {
  // Registers the themes found under the plug-in roots and gives them menu entries. It must run
  // before a theme is chosen, as configureVisualStyle() asks hasTheme() for the saved name.
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  for (const QString& root : pluginRoots()) {
    const QString folder = QStringLiteral("%1/themes").arg(root);
    // The theme files of the folder and of its sub-folders, by name; where each was found.
    QList<std::pair<QString, QString>> found;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
      const QString path = entries.next();
      if (path.endsWith(QStringLiteral(".qss"))) {
        found.append({entries.fileName().remove(QStringLiteral(".qss")), path});
      }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, foundAt] : found) {
      // The theme of that name in the folder itself; one that lies only in a sub-folder is read
      // where it lies, rather than ending the start-up for a file that is not there.
      const QString direct = QStringLiteral("%1/%2.qss").arg(folder, name);
      QFile file(QFileInfo::exists(direct) ? direct : foundAt);
      QString text;
      // A file that cannot be opened still registers its name, with an empty style text.
      if (file.open(QIODevice::ReadOnly)) text = QString::fromUtf8(file.readAll());
      ThemeManager::addTheme(name, text);
      QAction* entry = _form->menuTheme->addAction(name);
      connect(entry, &QAction::triggered, this, [this, name] {
        _theme = name;
        ThemeManager::applyTheme(name);
      });
    }
    // Lets waiting events run after each root. The constructor is still at work at this point, so
    // handlers can meet a window that is only partly set up.
    QCoreApplication::processEvents();
  }
}

void KilnUIMainWindow::configureVisualStyle() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  configureThemes();
  _theme = config::InternalConfigManager::settings()
               ->value(QStringLiteral("STATE_THEME"), defaultTheme)
               .toString();
  // A saved name of a theme no longer shipped must not stop the application.
  if (!ThemeManager::hasTheme(_theme)) {
    logging::LogManager::log(
        constants::logLevelWarning,
        QStringLiteral("Theme '%1' is not available, using '%2'").arg(_theme, defaultTheme),
        util::sourcePath(__FILE__), __LINE__);
    _theme = defaultTheme;
  }
  // Asked again because the default itself may not have been found; then no theme is applied.
  if (ThemeManager::hasTheme(_theme)) ThemeManager::applyTheme(_theme);

  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("Roboto"));
  font.setPointSize(setting(constants::configUIFontSize).toInt());
  QApplication::setFont(font);
}

// Rebuilds both log panes from the settings: the old patterns are cleared, the new ones added, and
// only then is the text processed, once per pane with the full set. Patterns ignore case, and one
// that does not compile is left out silently.
void KilnUIMainWindow::updateOutputRegex() {
  const QStringList marks = setting(constants::configUIOutputRegexes).toStringList();
  const QStringList ignored = setting(constants::configUIOutputRegexesIgnore).toStringList();
  for (widget::BookmarkText* pane : {_form->stdoutBookmarkText, _form->stderrBookmarkText}) {
    pane->clearRegexes();
    for (const QString& text : marks) {
      QRegularExpression regex(text, QRegularExpression::CaseInsensitiveOption);
      if (regex.isValid()) pane->addRegex(regex);
    }
    for (const QString& text : ignored) {
      QRegularExpression regex(text, QRegularExpression::CaseInsensitiveOption);
      if (regex.isValid()) pane->addIgnoreRegex(regex);
    }
    pane->processRegexes();
  }
}

void KilnUIMainWindow::configureTabPositions() {
  const QString choice = setting(constants::configUIPanelTabPosition).value<ChoiceValue>().second;
  static const QMap<QString, QTabWidget::TabPosition> positions{
      {QStringLiteral("Top"), QTabWidget::North},
      {QStringLiteral("Bottom"), QTabWidget::South},
      {QStringLiteral("Left"), QTabWidget::West},
      {QStringLiteral("Right"), QTabWidget::East}};
  const auto found = positions.constFind(choice);
  // Qt lets VerticalTabs override the positions given to setTabPosition(), so a known choice sets
  // the dock options without that flag. An unknown or empty one adds VerticalTabs to the options
  // already set.
  if (found != positions.constEnd()) {
    setTabPosition(Qt::AllDockWidgetAreas, *found);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  } else {
    setDockOptions(dockOptions() | QMainWindow::VerticalTabs);
  }
}

void KilnUIMainWindow::setTitleBarColor(const QColor& colour) const {
  // Only a window of the X server gets the hint; elsewhere no native window is made for it.
  // A colour nobody sees asks for no colouring, whatever its red, green and blue.
  if (colour.alpha() == 0 || !platform::x11Connection()) return;
  // Made now when not shown yet: the window manager reads the hint when the window maps.
  platform::setTitleBarColor(const_cast<KilnUIMainWindow*>(this)->winId(), colour);
}

QSize KilnUIMainWindow::standardButtonSize() const {
  return _mainJobDock->standardButtonSize();
}

// ---- slots --------------------------------------------------------------------------------

void KilnUIMainWindow::fillJobDetails(std::shared_ptr<type::KilnJob> job) {
  if (job) updateJobsTree(std::move(job));
}

void KilnUIMainWindow::refreshJobsUI() {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  refreshStderr();
  refreshStdout();
  // update() only asks for a repaint; processEvents() below lets it happen before the function
  // returns.
  _mainJobDock->treeView()->viewport()->update();
  QCoreApplication::processEvents();
}

void KilnUIMainWindow::refreshWorkers(bool) {
  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  model::DataModelManager::get()->updateRunningInstances();
}

void KilnUIMainWindow::getCurrentSelectedJobDetails(bool) {
  const auto items = _mainJobDock->selectedItems();
  const auto element = items.isEmpty() || !items.first() ? nullptr : items.first()->element();
  // The shared pointer points to the job but shares ownership with the list element, so the
  // element stays alive as long as the job is in use.
  if (element && element->asJob()) updateJobsTree({element, element->asJob()});
}

void KilnUIMainWindow::jobsDockFloated(bool floating) {
  if (!floating) _mainJobDock->setWindowFlags(Qt::Widget);
}

void KilnUIMainWindow::thumbnailSizeChanged(int) {
  _panels->thumbnails.sizeChanged();
}

void KilnUIMainWindow::refreshStderr() {
  _panels->logs.refresh(cache::impl::StandardError);
}

void KilnUIMainWindow::refreshStdout() {
  _panels->logs.refresh(cache::impl::StandardOutput);
}

// Panels can follow the window through this child object without knowing the window's class; each
// signal is connected straight to the one of the same name.
void KilnUIMainWindow::forwardWindowSignals() {
  _signals = new WindowSignals(this);
  connect(this, &KilnUIMainWindow::jobSelectionChanged, _signals,
          &WindowSignals::jobSelectionChanged);
  connect(this, &KilnUIMainWindow::workerSelectionChanged, _signals,
          &WindowSignals::workerSelectionChanged);
  connect(this, &KilnUIMainWindow::frameSelectionChanged, _signals,
          &WindowSignals::frameSelectionChanged);
  connect(this, &KilnUIMainWindow::instanceSelectionChanged, _signals,
          &WindowSignals::instanceSelectionChanged);
  connect(this, &KilnUIMainWindow::endSettings, _signals, &WindowSignals::endSettings);
}

void KilnUIMainWindow::connectDetailPanelSignals() {
  panel::JobDetailPanels& panels = *_panels;
  connect(&panels.properties, &panel::JobPropertiesPanel::textReady, this,
          &KilnUIMainWindow::zxjobsFinished);
  // The properties task worked the job's average out: the list's cells made from it follow.
  connect(&panels.properties, &panel::JobPropertiesPanel::textReady, this, [this] {
    // The current job is read when the signal arrives, so there may be none by then. The custom
    // docks are updated too, as they can list the same job.
    const std::shared_ptr<type::KilnJob> job = currentJob();
    if (!job) return;
    _mainJobDock->refreshDerivedCells(job->id);
    for (widget::CustomModelViewDock* dock : std::as_const(_customDocks))
      dock->refreshDerivedCells(job->id);
  });
  connect(&panels.history, &panel::JobHistoryPanel::textReady, this,
          &KilnUIMainWindow::zxhistFinished);
  connect(&panels.logs, &panel::LogPanes::stdoutRead, this,
          &KilnUIMainWindow::stdoutLogCacheFinished);
  connect(&panels.logs, &panel::LogPanes::stderrRead, this,
          &KilnUIMainWindow::stderrLogCacheFinished);
}

void KilnUIMainWindow::on_actionExit_triggered() {
  stopProxyClient();
  QCoreApplication::exit(0);
}

// Stops the client but keeps it and its window; releaseProxyClient() is the one that lets go.
void KilnUIMainWindow::stopProxyClient() {
  std::lock_guard lock(clientMutex);
  if (sharedClient) sharedClient->stop();
}

void KilnUIMainWindow::releaseProxyClient() {
  // Declared before the lock, because locals are destroyed in reverse order: the mutex is free
  // again when the client's destructor runs.
  std::shared_ptr<proxy::KilnSupervisorProxyClient> released;  // deleted after the lock
  std::lock_guard lock(clientMutex);
  if (!sharedClient) return;
  sharedClient->stop();
  if (clientWindow != this) return;
  sharedClient->disconnect(this);
  released = std::move(sharedClient);
  clientWindow = nullptr;
}

}  // namespace ui
