#pragma once

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "type/KilnItemData.h"
#include "ui/IMainWindow.h"

class QAbstractItemModel;
class QCloseEvent;
class QDialog;
class QMenu;
class QTimer;
class QTreeView;

namespace config {
class IConfig;
}
namespace logging::impl {
class TextFieldLogger;
}
namespace plugin {
class IPlugin;
class PluginManager;
}  // namespace plugin
namespace model {
class CustomFieldFilterProxyModel;
class FrameItem;
class FrameThumbnailDelegate;
class InstanceItem;
}  // namespace model
namespace proxy {
class KilnSupervisorProxyClient;
}
namespace type {
class KilnItem;
class KilnJob;
class KilnSubJob;
class KilnWork;
class KilnWorker;
}  // namespace type

namespace ui {

class KilnUIMainWindowForm;
class WindowSignals;
namespace panel {
struct JobDetailPanels;
}
class MiniJobsView;

namespace widget {
class BookmarkText;
class CustomModelViewDock;
class PythonConsole;
}  // namespace widget

// The one main window: docks only, no central widget. The hub through which plug-ins, panels
// and dialogs reach the current selection. Built in two steps: the constructor (no farm data)
// and init(), which pulls the lists and restores the saved state.
class KilnUIMainWindow : public QMainWindow, public IMainWindow {
  Q_OBJECT

 public:
  explicit KilnUIMainWindow(QWidget* parent = nullptr);
  ~KilnUIMainWindow() override;

  // The second construction step, once, before the window is shown: the global pool raised to
  // at least 8 threads, the lists pulled, the settings hooks of catalogued entries, the panel
  // plug-ins of every non-empty root, the menu and submission plug-ins (at once when
  // submitting from the command line, else 3000 ms later), the mini window's hot key.
  void init();
  // Opens the Preferences dialog (on the named tab), then applies every entry's settings.
  void showSettings(const QString& page);
  // The title task on the global pool; the title arrives through titleStringChanged.
  void updateWindowTitle();
  // Once: the menu plug-ins (not when submitting from the command line), the submission
  // plug-ins, the Submit menu, the enablement of newly found plug-ins, the installers menu;
  // then enables "Preferences...".
  void initPlugins();
  // The menu plug-ins of every root, each list's menu and context after each root, then the
  // instance list's plug-ins copied for the running instances and their contexts.
  void loadMenuPlugins();
  // The Submit menu again: the enabled submission plug-ins, then "Load Job From File".
  void refreshSubmitMenu();
  // The panel docks and the Panels menu after a change of the panels' enablement.
  void refreshPanels();
  // Asks for a job archive and opens the submission form of its job type filled from it.
  void loadJobFromFile();
  // Adds every registered plug-in name missing from its context's enablement map as enabled;
  // a map that gained nothing is not set again.
  static void enableNewPlugins(plugin::PluginManager& registry);
  // What finds the submission plug-in of a recovered job dictionary, loaded with it: the
  // submission plug-ins' own lookup unless replaced (tests); an empty function puts it back.
  using JobRecoverer = std::function<std::shared_ptr<plugin::IPlugin>(const QVariantMap& job)>;
  static void setJobRecoverer(JobRecoverer recoverer);
  // What runs the plug-in loading later: a single-shot timer unless replaced (tests hold the
  // run instead of waiting); an empty function puts the timer back.
  using DeferredRun = std::function<void(int ms, std::function<void()> run)>;
  static void setDeferredRun(DeferredRun defer);

  // Job and worker lists.
  void configureCustomJobDock(widget::CustomModelViewDock* dock, const QString& name);
  void configureCustomWorkerDock(widget::CustomModelViewDock* dock, const QString& name);
  widget::CustomModelViewDock* addCustomJobDock(const QString& name, bool show);
  widget::CustomModelViewDock* addCustomWorkerDock(const QString& name, bool show);
  void linkJobDock(widget::CustomModelViewDock* dock) const;
  void clearJobSelection() override;
  void setJobFilter(const QString& text) override;
  void setWorkerFilter(const QString& text) override;
  void setRunningInstanceFilter(const QString& text) override;
  const QMap<QString, widget::CustomModelViewDock*>& customDocks() const { return _customDocks; }
  widget::CustomModelViewDock* activeJobDock();
  widget::CustomModelViewDock* activeWorkerDock();
  void toggleMiniJobView();

  // Selections, as plug-ins, actions and panels read them.
  QList<std::shared_ptr<type::KilnJob>> selectedJobs() override;
  QList<int> selectedJobIds() override;
  void copyJobIdsToClipboard() override;
  QList<std::shared_ptr<type::KilnWorker>> selectedWorkers() override;
  QStringList selectedWorkerNames() override;
  QList<QModelIndex> selectedFrameRows() const;
  QList<type::KilnWork*> selectedFrames() override;
  QStringList selectedFrameIds() const override;
  QList<model::InstanceItem*> selectedInstanceItems() const override;
  QList<model::FrameItem*> selectedFrameItems() const override;
  QList<type::KilnSubJob*> selectedInstances() override;
  QList<type::KilnSubJob*> selectedRunningInstanceItems() override;
  QStringList selectedInstanceIds(bool running) const override;
  void selectInstanceByHost(const QString& host) override;
  // Fills the menu with one show/hide entry per column of the view, "Thumbnail" for an empty
  // title; running it is left to the caller.
  static void fillHeaderMenu(QMenu* menu, QTreeView* view, QAbstractItemModel* model);

  // What panels ask of the window.
  void selectJob(int id) override;
  void triggerDependencyContextMenu(QGraphicsSceneContextMenuEvent* event) override;
  void refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) override;
  WindowSignals* windowSignals() override { return _signals; }

  // The proxy client shared by the window and its views, made on first use from the supervisor
  // address known then and bound once to the setConnected of the registered window that first
  // asks for it; it goes with that window, so a window made afterwards gets one of its own.
  static std::shared_ptr<proxy::KilnSupervisorProxyClient> webSocketClient();

  KilnUIMainWindowForm* form() const { return _form.get(); }
  widget::CustomModelViewDock* mainJobDock() const { return _mainJobDock; }
  widget::CustomModelViewDock* mainWorkerDock() const { return _mainWorkerDock; }
  widget::PythonConsole* console() const { return _console; }
  MiniJobsView* miniJobsView() const { return _miniJobsView; }
  const QString& loginUser() const { return _loginUser; }
  const QString& windowTitleText() const { return _windowTitle; }

  // Side-update loop, connection state and error bar.
  void sideUpdateLoop();
  // One tick of the loop: re-reads the current job when it has grown old and can be seen.
  void sideUpdate();
  // Whether the window counts as the active one; the window system's answer unless replaced
  // (tests run without a window manager). An empty function puts the default back.
  static void setActiveWindowTest(std::function<bool(const QWidget*)> test);
  void setConnected(bool connected);
  void setErrorBarMessage(const QString& message, const QString& details);
  void clearErrorBarMessage();
  const QString& errorBarMessage() const { return _errorBarMessage; }
  QLabel* errorLabel() const { return _errorLabel; }
  QPushButton* errorMoreInfoButton() const { return _errorMoreInfo; }

  void configureVisualStyle();
  void configureThemes();
  void updateOutputRegex();
  void configureTabPositions();
  // On X11 asks the window manager for a dark or light title bar to suit the colour; a
  // transparent colour leaves it alone.
  void setTitleBarColor(const QColor& colour) const;
  QSize standardButtonSize() const;
  const QString& theme() const { return _theme; }
  void setTheme(const QString& name) { _theme = name; }

  // The MAC addresses of the banned hosts selected in the banned-hosts panel, replaced as a
  // whole whenever that selection changes; the banned-host menu's actions read them.
  void setSelectedBannedHosts(const QStringList& hosts) override { _selectedBannedHosts = hosts; }
  const QStringList& getSelectedBannedHosts() const override { return _selectedBannedHosts; }

  const std::shared_ptr<type::KilnJob>& currentJob() const;
  const QDateTime& lastJobRefresh() const { return _lastJobRefresh; }
  // Re-reads the job and refreshes its panels, stamping the refresh time.
  void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool force) override;
  // No job current: every detail panel empty, as before the first selection.
  void showNoJob();

  // ---- job details: the selected job's refresh and its panels ----------------------------
  // Hooks the frames and instances trees to the record models through their filter proxies.
  void configureTreeModels();
  void selectWorker(const QString& name);
  void selectWorkerFromCurrentInstance() override;
  // The controllers of the job-detail panels, which follow the selection the window makes.
  panel::JobDetailPanels& detailPanels() const { return *_panels; }

 signals:
  void zxjobsFinished(QString text);
  void zxhistFinished(QString text);
  void stdoutLogCacheFinished(QList<QString> lines);
  void stderrLogCacheFinished(QList<QString> lines);
  void titleStringChanged(QString titleString);
  void jobSelectionChanged(std::shared_ptr<type::KilnJob> job);
  void workerSelectionChanged();
  void frameSelectionChanged();
  void instanceSelectionChanged();
  void endSettings();

 public slots:
  void updateJobsTree(std::shared_ptr<type::KilnJob> jobItem);
  void updateFramesTree();
  void updateInstancesTree();
  void saveCurrentLayout(bool checked);
  void fillJobDetails(std::shared_ptr<type::KilnJob> job);
  void instanceSelected(QModelIndex current, QModelIndex previous);
  void instanceSelected(QModelIndex index);
  void instanceSelected(std::shared_ptr<model::InstanceItem> instance);
  void runningInstanceSelected(QModelIndex current, QModelIndex previous);
  void runningInstanceSelected(QModelIndex index);
  void frameSelected(QModelIndex current, QModelIndex previous);
  void frameSelected(QModelIndex index);
  void displayFrameTreeMenu(QPoint point);
  void displayInstanceTreeMenu(QPoint point);
  void displayRunningInstanceTreeMenu(QPoint point);
  void refreshJobsUI();
  void refreshWorkers(bool unused);
  void getCurrentSelectedJobDetails(bool unused);
  void jobsDockFloated(bool floating);
  void thumbnailSizeChanged(int unused);
  void refreshStderr();
  void refreshStdout();
  void displayJobsTreeHeaderMenu();
  void displayWorkersTreeHeaderMenu();
  void displayFramesTreeHeaderMenu();
  void displayInstancesTreeHeaderMenu();
  void displayRunningInstancesTreeHeaderMenu();
  void on_actionExit_triggered();

 protected:
  // Each show re-reads the pipeline dock, when the window keeps one.
  void showEvent(QShowEvent* event) override;

  // ---- window state, layouts and menu actions
 public:
  // Writes geometry, dock state, theme, extra list docks and tree headers to the settings
  // store; nothing in no-state mode.
  void saveUIState();
  // Restores what saveUIState wrote: the extra docks made, named and levelled before the dock
  // state places them. No-state mode applies the built-in "Artist", a first run "Wrangler".
  void loadUIState();
  // The dock state and the five fixed trees' headers as a data stream of a list of six byte
  // arrays; the geometry is kept beside it by the layout manager.
  QByteArray saveLayout() const;
  // Takes any count of arrays: the first is the dock state, the next up to five the headers.
  void restoreLayout(const QByteArray& bytes);
  void applyLayout(const QString& context, const QString& name);
  // Rebuilds the Layout menu: the built-in and user sections, then save and remove.
  void configureLayouts();
  // Hides the list docks, and disables adding extra ones, for a user without view privilege.
  void applySecurityToPanels();
  // Asks for the layouts to remove and removes them from the store after confirmation.
  void removeLayouts();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QList<QPair<QString, QTreeView*>> fixedStateTrees() const;
  // Keeps the window inside its screen's available area (the form's size is kept where it
  // fits): a window taller than the screen put its bottom docks out of reach. Now, and again
  // when the window is first shown, its frame known then.
  void fitToScreen();
  void placeOnScreen();
  void connectPanelHandlers();
  // Parts of the construction, in the order the constructor runs them.
  void connectWindowTitle();
  void connectFrameAndInstanceTrees();
  void makeTreeMenus();
  void connectLogRefreshAndTreeDocks();
  void padDockTitles();
  // The administration dock and menu, and the pipeline dock with centralized preferences, for
  // an administrator only; deleted for anyone else.
  void keepAdministrationForAdministrators();
  // The panels' results that the window announces as its own signals.
  void connectDetailPanelSignals();
  // The window's own signals on through windowSignals().
  void forwardWindowSignals();
  // "Jobs (%1)" or "Workers (%1)" with a name asked until it is new.
  void addCustomListView(bool jobs);
  void runDatabaseCheck(const QString& operation);
  void openPluginDirectories();
  void showAbout();
  // Tell the user of the programs an action could not start and of the folders, files and
  // addresses that could not be opened: one message of each kind per action.
  void programNotStarted(const QString& program);
  void targetNotOpened(const QString& target, const QString& reason);
  // Shows what was gathered once the action has returned; what comes while a message is open
  // follows it.
  void tellLaunchFailures();
  static void stopProxyClient();
  void releaseProxyClient();

  // Columns to fit when the tree shows: it was hidden when its rows changed.
  bool _frameColumnsUnfit = false;
  bool _instanceColumnsUnfit = false;

 private:
  void replaceListDocks();
  // Their docks became visible.
  void framesShown();
  void instancesShown();
  void connectMenuActions();
  void fillPanelsMenu();
  bool isAdministrator() const;
  // The built-in plug-in root, then the additional ones; empty entries left out.
  QStringList pluginRoots() const;
  // The submission plug-ins of every root's "submission" folder and of every additional
  // submission folder.
  void loadSubmissionPlugins(const QStringList& roots);
  // The actions of the configured external viewers, and the job menu rebuilt with them.
  void rebuildExternalViewerActions(const QVariantMap& viewers);
  // What closing the Preferences dialog applies, entry by entry.
  void applyPluginEnablement(const QString& context);
  void applyFontSize(config::IConfig& entry);
  void applySubmissionPluginPaths(config::IConfig& entry);
  void registerConfigurationHooks(
      const QMap<QString, QMap<QString, std::shared_ptr<config::IConfig>>>& catalog);
  void showCentralPreferencesWarning();
  // Until the saved window state is restored: the two lists one above the other on the left.
  void placeListsWhenUnplaced();
  // The selection of a job or worker list, whichever dock reported it.
  void jobSelected(widget::CustomModelViewDock* dock,
                   const QList<std::shared_ptr<type::KilnItem>>& items);
  void workerSelected(widget::CustomModelViewDock* dock,
                      const QList<std::shared_ptr<type::KilnItem>>& items);
  void jobsUpdated(const type::KilnItemModelData& items);
  // Pushed removals that the main job list applied: a current job among them leaves the panels.
  void jobsRemoved(const QVariantList& ids);
  // A pushed batch of worker rows, with their running jobs from the farm database, to every
  // worker dock.
  void workersUpdated(type::KilnItemModelData items);
  void showJobMenu(widget::CustomModelViewDock* dock, QMenu* menu, const QPoint& globalPoint);
  void showWorkerMenu(widget::CustomModelViewDock* dock, const QPoint& point);
  // The worker menu's entries that show the panels "Config On Supervisor" and "Lock Schedule",
  // for those registered for workers and enabled.
  void addWorkerPanelEntries(QMenu* menu);
  // The enablement of the context's menu plug-ins, then the menu rebuilt from the registry.
  void updateMenuEnabled(const QString& context, QMenu* menu);
  void removeCustomDock(const QString& name);
  void connectProxy(widget::CustomModelViewDock* dock, bool jobs);
  widget::CustomModelViewDock* addCustomDock(const QString& name, bool show, bool jobs);

  QMap<QString, widget::CustomModelViewDock*> _customDocks;
  bool _initialised = false;
  std::unique_ptr<KilnUIMainWindowForm> _form;
  model::CustomFieldFilterProxyModel* _framesProxy = nullptr;
  model::CustomFieldFilterProxyModel* _instancesProxy = nullptr;
  QString _loginUser;
  QString _windowTitle;
  QStringList _selectedBannedHosts;
  std::shared_ptr<logging::impl::TextFieldLogger> _textFieldLogger;
  QMenu* _jobTreeMenu = nullptr;
  QMenu* _workerTreeMenu = nullptr;
  QMenu* _frameTreeMenu = nullptr;
  QMenu* _instanceTreeMenu = nullptr;
  QMenu* _runningInstanceTreeMenu = nullptr;
  QMenu* _jobTreeHeaderMenu = nullptr;
  QMenu* _workerTreeHeaderMenu = nullptr;
  QMenu* _frameTreeHeaderMenu = nullptr;
  QMenu* _instanceTreeHeaderMenu = nullptr;
  QMenu* _runningInstanceTreeHeaderMenu = nullptr;
  MiniJobsView* _miniJobsView = nullptr;
  widget::CustomModelViewDock* _mainJobDock = nullptr;
  widget::CustomModelViewDock* _mainWorkerDock = nullptr;
  widget::CustomModelViewDock* _activeJobDock = nullptr;
  widget::CustomModelViewDock* _activeWorkerDock = nullptr;
  QDateTime _lastJobRefresh;
  std::shared_ptr<model::FrameThumbnailDelegate> _frameThumbnailDelegate;
  QDateTime _lastFrameColumnFit;
  bool _closing = false;
  bool _fitWhenShown = false;
  widget::PythonConsole* _console = nullptr;
  QTimer* _sideUpdateTimer = nullptr;
  QString _errorBarMessage;
  QStringList _programsNotStarted;  // told once the action that tried them has returned
  QStringList _targetsNotOpened;    // likewise, each with why
  bool _tellingLaunchFailures = false;
  QPointer<QLabel> _errorLabel;
  QPointer<QPushButton> _errorMoreInfo;
  QString _theme;
  WindowSignals* _signals = nullptr;

  qint64 _lastJobRefreshMs = 0;  // monotonic, for the side-update loop's age
  // Declared last: its controllers go before the window's members they were given.
  std::unique_ptr<panel::JobDetailPanels> _panels;
};

}  // namespace ui
