/*
 * Holds the main window's docks, panes, menus and actions as plain public pointers, which the
 * window's own sources reach through _form to fill, hide, rename or rebuild them. Each pointer
 * starts null, so nothing here can be used before the form is built, and a part that is made only
 * in some cases has to be tested first, as the job refresh does with the dependency graph. Several
 * menus are containers that other code clears and fills again while the program runs.
 */
#pragma once

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace ui::widget {
// Pointers need no more than these declarations; a source that calls into one of the widgets
// includes that widget's header itself.
class AdministrationWidget;
class BookmarkText;
class DependencyGraphWidget;
class FixedWidthText;
class HostConfigurationWidget;
class PropertiesWidget;
class RunningInstancesWidget;
class ThumbnailViewer;
class TimeGraphWidget;
}  // namespace ui::widget

namespace ui {

// The main window's widgets, menus and actions, built in code the way a designer form is: fixed
// object names (saved window states and layout files find docks by them), texts translated in
// the context "KilnUIMainWindow", slots connected by name at the end.
class KilnUIMainWindowForm {
 public:
  // Qt's connection by name looks for slots called on_objectName_signalName, so renaming an object
  // drops its slot without a compile error.
  void setupUi(QMainWindow* window);
  void retranslateUi(QMainWindow* window);
  // The administration panel reads the farm's users as it is made, so only administrators get
  // one, in the dock the form made.
  void addAdministrationWidget();

  QWidget* centralwidget = nullptr;

  QDockWidget* instancesDock = nullptr;
  QToolButton* refreshInstancesButton = nullptr;
  // Shows the instance model through a sorting proxy: an index from this tree has to be mapped to
  // the source before it stands for an item.
  QTreeView* instancesTree = nullptr;
  QDockWidget* framesDock = nullptr;
  QToolButton* refreshFramesButton = nullptr;
  // Like the instances tree, it sits behind a sorting proxy, so its rows are not the model's rows.
  QTreeView* framesTree = nullptr;
  QDockWidget* consoleDock = nullptr;
  QWidget* consoleDockContents = nullptr;
  QVBoxLayout* consoleLayout = nullptr;
  QDockWidget* stdoutDock = nullptr;
  // A change of font size gives this pane and the stderr one a fixed-pitch font, apart from the
  // application's.
  widget::BookmarkText* stdoutBookmarkText = nullptr;
  QDockWidget* stderrDock = nullptr;
  widget::BookmarkText* stderrBookmarkText = nullptr;
  QDockWidget* jobPropertiesDock = nullptr;
  QPlainTextEdit* jobPropertiesText = nullptr;
  QDockWidget* previewDock = nullptr;
  QWidget* previewWidget = nullptr;
  QDockWidget* thumbnailsDock = nullptr;
  QScrollArea* scrollArea = nullptr;
  widget::ThumbnailViewer* thumbnailViewer = nullptr;
  QLabel* label = nullptr;
  QSlider* thumbnailSizeSlider = nullptr;
  QDockWidget* jobInternalsDock = nullptr;
  QTabWidget* jobInternalsTabWidget = nullptr;
  QWidget* jobPackage = nullptr;
  widget::PropertiesWidget* jobPackageText = nullptr;
  QWidget* jobDetails = nullptr;
  widget::PropertiesWidget* jobInternalDetailsText = nullptr;
  QWidget* jobCallbacks = nullptr;
  widget::FixedWidthText* jobCallbacksText = nullptr;
  QWidget* jobHistory = nullptr;
  widget::FixedWidthText* jobHistoryText = nullptr;
  QDockWidget* logDock = nullptr;
  QTextEdit* logText = nullptr;
  QDockWidget* hostPropertiesDock = nullptr;
  widget::PropertiesWidget* hostPropertiesWidget = nullptr;
  QDockWidget* hostConfigurationDock = nullptr;
  widget::HostConfigurationWidget* hostConfigurationWidget = nullptr;
  QDockWidget* administrationDock = nullptr;
  // Null until addAdministrationWidget() has run.
  widget::AdministrationWidget* administrationWidget = nullptr;
  QDockWidget* runningInstancesDock = nullptr;
  // Its list is one of the trees whose headers are saved and restored, so it has to exist before
  // any state or layout is handled.
  widget::RunningInstancesWidget* runningInstancesWidget = nullptr;
  // Placeholders the constructor replaces with the real list and pipeline docks.
  QDockWidget* customJobDock = nullptr;
  QDockWidget* customWorkerDock = nullptr;
  // Tested for null before it is hidden; it stays visible only while preferences are centralised.
  QDockWidget* pipelineDock = nullptr;
  QDockWidget* timeGraphDock = nullptr;
  widget::TimeGraphWidget* timeGraph = nullptr;
  QDockWidget* dependencyGraphDock = nullptr;
  widget::DependencyGraphWidget* dependencyGraph = nullptr;

  QMenuBar* menuBar = nullptr;
  QMenu* menuFile = nullptr;
  QMenu* installAppUIMenu = nullptr;
  QMenu* menuEdit = nullptr;
  QMenu* menuView = nullptr;
  QMenu* menuTheme = nullptr;
  // Cleared and filled by configureLayouts(), so an action added from elsewhere is lost at the
  // next rebuild.
  QMenu* menuLayout = nullptr;
  QMenu* menuPanels = nullptr;
  QMenu* menuAdd_customview = nullptr;
  QMenu* menuAdministration = nullptr;
  QMenu* menuDatabase_Administration = nullptr;
  QMenu* menuData_Integrity_Checks = nullptr;
  // Cleared by refreshSubmitMenu(), with the same effect on actions added from elsewhere.
  QMenu* menuSubmit = nullptr;
  QMenu* menuHelp = nullptr;

  // initPlugins() enables it as its last step, once the enablement entries know the loaded
  // plug-ins.
  QAction* preferencesAction = nullptr;
  // Its text changes with the number of submission plug-in folders set in the preferences.
  QAction* openPluginDirectoryAction = nullptr;
  QAction* actionExit = nullptr;
  QAction* actionDummy = nullptr;
  QAction* setWindowsPasswordAction = nullptr;
  QAction* openSettingsPathAction = nullptr;
  QAction* addCustomJobView = nullptr;
  QAction* addCustomWorkerView = nullptr;
  QAction* pingSupervisor = nullptr;
  QAction* pingWorker = nullptr;
  QAction* kilnUIDocumentationAction = nullptr;
  QAction* kilnDocumentationAction = nullptr;
  QAction* aboutAction = nullptr;
  QAction* actionRun_All_Checks = nullptr;
  QAction* actionClear_References = nullptr;
  QAction* actionClear_References_to_Removed_Jobs = nullptr;
  QAction* actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances = nullptr;
  QAction* actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour = nullptr;
  QAction* actionRemove_workers_with_00_00_00_00_00_00_MAC_address = nullptr;
  QAction* actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers = nullptr;
  QAction* actionCheck_for_Jobs_Missing_Work_and_or_Instances = nullptr;

 private:
  QDockWidget* addDock(QMainWindow* window, const char* name, Qt::DockWidgetArea area);
  static void setUpRecordTree(QTreeView* tree);
};

}  // namespace ui
