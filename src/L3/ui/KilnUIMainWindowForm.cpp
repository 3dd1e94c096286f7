/*
 * Builds the widget tree of a main window whose content sits in docks around an empty central
 * widget, along with its actions and menu bar. setupUi runs once per window: it creates and names
 * the objects, arranges them, then calls retranslateUi for the visible text and lets Qt connect
 * slots by object name. The results stay in members of the form, which retranslateUi and
 * addAdministrationWidget dereference without a check, so setupUi has to come first. Qt parent
 * ownership covers the objects created here, so nothing is deleted by hand.
 */
#include "ui/KilnUIMainWindowForm.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMetaObject>

#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/BookmarkText.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/FixedWidthText.h"
#include "ui/widget/HostConfigurationWidget.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "ui/widget/TimeGraphWidget.h"

namespace ui {

namespace {

// Looks the text up under the fixed context "KilnUIMainWindow". The English source text is the
// lookup key: rewording a string at a call site loses its translation until the catalogue is
// updated, and Qt then returns the English text itself.
QString tr(const char* text) {
  return QCoreApplication::translate("KilnUIMainWindow", text);
}

// The dock's contents widget with a margin-less vertical layout.
QVBoxLayout* contentsLayout(QDockWidget* dock) {
  // The dock must already carry its object name, because the contents name is derived from it:
  // "logDock" gives "logDockContents". Margins and spacing are both 2 pixels.
  auto* contents = new QWidget(dock);
  contents->setObjectName(dock->objectName() + QStringLiteral("Contents"));
  auto* layout = new QVBoxLayout(contents);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  // The layout is installed before the widget is handed to the dock, the order Qt asks for if the
  // contents are to be shown. The dock takes ownership and drops any contents widget it had
  // before, so call this once per dock.
  dock->setWidget(contents);
  return layout;
}

// Returns the same pointer with its static type kept, so an object can be created, named and
// stored in one expression. The name is converted as Latin-1. These names matter at run time:
// connectSlotsByName and Qt's dock state saving both find objects by them.
template <typename T>
T* named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

// Adds the button to the layout at once, so a caller that wants it above the list must call this
// before adding the list. Right alignment keeps the button at its natural width instead of
// stretching it across the dock.
QToolButton* refreshButton(QWidget* parent, const char* name, QVBoxLayout* layout) {
  auto* button = named(new QToolButton(parent), name);
  button->setIcon(QIcon(QStringLiteral(":/resources/icons/jobList/jobListRefresh_64x64.png")));
  layout->addWidget(button, 0, Qt::AlignRight);
  return button;
}

// Ten rows of a list and its header at least, whatever a layout, a saved state or a dock shown
// anew would give: some were left a row high.
void tenRowsHigh(QWidget* widget) {
  // Each row is taken as the font height plus 4 pixels, and 12 rows leave one to spare over ten
  // and a header. With a font height of 16 that is 12 * 20 = 240 pixels. The value is computed
  // once, so a later font change does not adjust it.
  widget->setMinimumHeight(12 * (widget->fontMetrics().height() + 4));
}

}  // namespace

// Names the dock before it joins the window, since QMainWindow identifies docks by object name
// when it saves and restores their state. Renaming a dock therefore detaches it from layouts saved
// earlier. The area is only the starting position.
QDockWidget* KilnUIMainWindowForm::addDock(QMainWindow* window, const char* name,
                                           Qt::DockWidgetArea area) {
  auto* dock = named(new QDockWidget(window), name);
  window->addDockWidget(area, dock);
  return dock;
}

// Fills the administration dock separately from the rest of the window. It relies on the contents
// widget and layout that setupUi gave that dock. Each call creates another widget and overwrites
// the member, so a second call would leave two in the dock. Because it runs after setupUi,
// connectSlotsByName has not seen this widget.
void KilnUIMainWindowForm::addAdministrationWidget() {
  administrationWidget =
      named(new widget::AdministrationWidget(administrationDock), "administrationWidget");
  administrationDock->widget()->layout()->addWidget(administrationWidget);
}

// Shared look and behaviour of the instance and frame lists. No model is set here; the trees stay
// empty until one is attached.
void KilnUIMainWindowForm::setUpRecordTree(QTreeView* tree) {
  tree->setFrameShape(QFrame::NoFrame);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setDropIndicatorShown(false);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Lets the view measure one row and reuse its height for the others, which keeps long lists
  // fast. It holds only while every row really has the same height.
  tree->setUniformRowHeights(true);
  tree->setSortingEnabled(true);
  tree->setAnimated(true);
  tree->setAllColumnsShowFocus(true);
}

void KilnUIMainWindowForm::setupUi(QMainWindow* window) {
  // A name the caller has already given the window is kept.
  if (window->objectName().isEmpty()) window->setObjectName(QStringLiteral("KilnUIMainWindow"));
  window->resize(1233, 1241);
  window->setMinimumSize(800, 100);
  window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  window->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  window->setDocumentMode(false);
  // GroupedDragging moves a whole group of tabbed docks when its title bar is dragged, and
  // AllowNestedDocks lets an area be split in both directions.
  window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                         QMainWindow::AllowTabbedDocks | QMainWindow::GroupedDragging);
  window->setUnifiedTitleAndToolBarOnMac(true);
  // Stays empty: the docks hold the content, but this widget still takes the central place in the
  // window.
  centralwidget = named(new QWidget(window), "centralwidget");
  window->setCentralWidget(centralwidget);

  // Reused by the blocks below for whichever dock is being filled; it must be reassigned before
  // each use.
  QVBoxLayout* layout = nullptr;
  instancesDock = addDock(window, "instancesDock", Qt::LeftDockWidgetArea);
  layout = contentsLayout(instancesDock);
  refreshInstancesButton = refreshButton(instancesDock, "refreshInstancesButton", layout);
  instancesTree = named(new QTreeView(instancesDock), "instancesTree");
  setUpRecordTree(instancesTree);
  tenRowsHigh(instancesTree);
  layout->addWidget(instancesTree);

  framesDock = addDock(window, "framesDock", Qt::LeftDockWidgetArea);
  layout = contentsLayout(framesDock);
  refreshFramesButton = refreshButton(framesDock, "refreshFramesButton", layout);
  framesTree = named(new QTreeView(framesDock), "framesTree");
  setUpRecordTree(framesTree);
  tenRowsHigh(framesTree);
  layout->addWidget(framesTree);

  // The console dock gets only an empty layout here. The layout and the contents widget are kept
  // in members so that a console can be added later.
  consoleDock = addDock(window, "consoleDock", Qt::BottomDockWidgetArea);
  consoleDock->setMinimumSize(89, 51);
  consoleLayout = contentsLayout(consoleDock);
  consoleLayout->setObjectName(QStringLiteral("consoleLayout"));
  consoleDockContents = consoleDock->widget();

  stdoutDock = addDock(window, "stdoutDock", Qt::BottomDockWidgetArea);
  // The dock is only a temporary parent. Adding the widget to the layout on the next line moves it
  // under the dock's contents widget, and the other docks below follow the same pattern.
  stdoutBookmarkText = named(new widget::BookmarkText(stdoutDock), "stdoutBookmarkText");
  contentsLayout(stdoutDock)->addWidget(stdoutBookmarkText);

  stderrDock = addDock(window, "stderrDock", Qt::BottomDockWidgetArea);
  stderrBookmarkText = named(new widget::BookmarkText(stderrDock), "stderrBookmarkText");
  contentsLayout(stderrDock)->addWidget(stderrBookmarkText);

  jobPropertiesDock = addDock(window, "jobPropertiesDock", Qt::BottomDockWidgetArea);
  jobPropertiesText = named(new QPlainTextEdit(jobPropertiesDock), "jobPropertiesText");
  jobPropertiesText->setFrameShape(QFrame::NoFrame);
  jobPropertiesText->setReadOnly(true);
  contentsLayout(jobPropertiesDock)->addWidget(jobPropertiesText);

  previewDock = addDock(window, "previewDock", Qt::LeftDockWidgetArea);
  // A plain, empty widget that reserves the preview area.
  previewWidget = named(new QWidget(previewDock), "previewWidget");
  contentsLayout(previewDock)->addWidget(previewWidget);

  thumbnailsDock = addDock(window, "thumbnailsDock", Qt::BottomDockWidgetArea);
  layout = contentsLayout(thumbnailsDock);
  scrollArea = named(new QScrollArea(thumbnailsDock), "scrollArea");
  // Lets the inner widget follow the width and height of the viewport; without this it would stay
  // at its own size hint.
  scrollArea->setWidgetResizable(true);
  auto* scrollContents = named(new QWidget(scrollArea), "scrollAreaWidgetContents");
  auto* scrollLayout = new QVBoxLayout(scrollContents);
  thumbnailViewer = named(new widget::ThumbnailViewer(scrollContents), "thumbnailViewer");
  thumbnailViewer->setFrameShape(QFrame::NoFrame);
  scrollLayout->addWidget(thumbnailViewer);
  auto* sliderRow = new QHBoxLayout();
  sliderRow->addStretch();
  label = named(new QLabel(scrollContents), "label");
  sliderRow->addWidget(label);
  thumbnailSizeSlider = named(new QSlider(Qt::Horizontal, scrollContents), "thumbnailSizeSlider");
  // The range has to be set before the value. A new slider runs from 0 to 99, so setting 200 first
  // would be clamped to 99 and then raised to 120 by the range, instead of starting at 200.
  thumbnailSizeSlider->setRange(120, 800);
  thumbnailSizeSlider->setValue(200);
  // With tracking off, valueChanged is emitted when the handle is released and not at every step
  // of a drag, so listeners react once per drag.
  thumbnailSizeSlider->setTracking(false);
  thumbnailSizeSlider->setMaximumWidth(100);
  sliderRow->addWidget(thumbnailSizeSlider);
  scrollLayout->addLayout(sliderRow);
  // Set only after the inner layout exists, as QScrollArea requires for the contents to show. The
  // scroll area takes ownership.
  scrollArea->setWidget(scrollContents);
  layout->addWidget(scrollArea);

  jobInternalsDock = addDock(window, "jobInternalsDock", Qt::BottomDockWidgetArea);
  jobInternalsTabWidget = named(new QTabWidget(jobInternalsDock), "jobInternalsTabWidget");
  jobInternalsTabWidget->setMovable(true);
  // Wraps the content in a margin-free page and appends it as a tab. Page and content start
  // without a parent and gain one here, the page through addTab. The title is left empty because
  // retranslateUi fills it in by tab index.
  const auto tab = [this](const char* name, QWidget* content) {
    auto* page = named(new QWidget(), name);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    pageLayout->addWidget(content);
    jobInternalsTabWidget->addTab(page, QString());
    return page;
  };
  // The order of these calls fixes the tab indexes: package 0, details 1, callbacks 2, history 3.
  // retranslateUi and the setCurrentIndex call at the end of setupUi use those numbers, so
  // inserting or moving a tab means changing them too.
  jobPackageText = named(new widget::PropertiesWidget(), "jobPackageText");
  jobPackage = tab("jobPackage", jobPackageText);
  jobInternalDetailsText = named(new widget::PropertiesWidget(), "jobInternalDetailsText");
  jobDetails = tab("jobDetails", jobInternalDetailsText);
  jobCallbacksText = named(new widget::FixedWidthText(), "jobCallbacksText");
  jobCallbacks = tab("jobCallbacks", jobCallbacksText);
  jobHistoryText = named(new widget::FixedWidthText(), "jobHistoryText");
  jobHistory = tab("jobHistory", jobHistoryText);
  contentsLayout(jobInternalsDock)->addWidget(jobInternalsTabWidget);

  logDock = addDock(window, "logDock", Qt::BottomDockWidgetArea);
  logText = named(new QTextEdit(logDock), "logText");
  logText->setReadOnly(true);
  contentsLayout(logDock)->addWidget(logText);

  hostPropertiesDock = addDock(window, "hostPropertiesDock", Qt::RightDockWidgetArea);
  hostPropertiesWidget =
      named(new widget::PropertiesWidget(hostPropertiesDock), "hostPropertiesWidget");
  contentsLayout(hostPropertiesDock)->addWidget(hostPropertiesWidget);

  hostConfigurationDock = addDock(window, "hostConfigurationDock", Qt::RightDockWidgetArea);
  hostConfigurationWidget =
      named(new widget::HostConfigurationWidget(hostConfigurationDock), "hostConfigurationWidget");
  contentsLayout(hostConfigurationDock)->addWidget(hostConfigurationWidget);

  administrationDock = addDock(window, "administrationDock", Qt::RightDockWidgetArea);
  // Only the contents widget and its layout are made here; addAdministrationWidget looks both up
  // through the dock.
  contentsLayout(administrationDock);

  runningInstancesDock = addDock(window, "runningInstancesDock", Qt::LeftDockWidgetArea);
  runningInstancesWidget =
      named(new widget::RunningInstancesWidget(runningInstancesDock), "runningInstancesWidget");
  tenRowsHigh(runningInstancesWidget);
  contentsLayout(runningInstancesDock)->addWidget(runningInstancesWidget);

  // These three docks get neither contents nor a title here, and retranslateUi does not title them
  // either. Whatever fills them has to supply both.
  customJobDock = addDock(window, "customJobDock", Qt::LeftDockWidgetArea);
  customWorkerDock = addDock(window, "customWorkerDock", Qt::LeftDockWidgetArea);
  pipelineDock = addDock(window, "pipelineDock", Qt::RightDockWidgetArea);

  timeGraphDock = addDock(window, "timeGraphDock", Qt::RightDockWidgetArea);
  timeGraphDock->setMinimumSize(86, 52);
  timeGraph = named(new widget::TimeGraphWidget(timeGraphDock), "timeGraph");
  contentsLayout(timeGraphDock)->addWidget(timeGraph);

  dependencyGraphDock = addDock(window, "dependencyGraphDock", Qt::RightDockWidgetArea);
  dependencyGraph =
      named(new widget::DependencyGraphWidget(dependencyGraphDock), "dependencyGraph");
  tenRowsHigh(dependencyGraph);
  contentsLayout(dependencyGraphDock)->addWidget(dependencyGraph);

  // Actions belong to the window and have no text until retranslateUi runs. Their object names
  // also serve as keys for slots named on_<objectName>_<signal>, so renaming one can silently
  // break its connection.
  const auto action = [window](const char* name) { return named(new QAction(window), name); };
  preferencesAction = action("preferencesAction");
  openPluginDirectoryAction = action("openPluginDirectoryAction");
  actionExit = action("actionExit");
  actionDummy = action("actionDummy");
  setWindowsPasswordAction = action("setWindowsPasswordAction");
  openSettingsPathAction = action("openSettingsPathAction");
  addCustomJobView = action("addCustomJobView");
  addCustomWorkerView = action("addCustomWorkerView");
  pingSupervisor = action("pingSupervisor");
  pingWorker = action("pingWorker");
  kilnUIDocumentationAction = action("kilnUIDocumentationAction");
  kilnDocumentationAction = action("kilnDocumentationAction");
  aboutAction = action("aboutAction");
  actionRun_All_Checks = action("actionRun_All_Checks");
  actionClear_References = action("actionClear_References");
  actionClear_References_to_Removed_Jobs = action("actionClear_References_to_Removed_Jobs");
  actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances =
      action("actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances");
  actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour =
      action("actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour");
  actionRemove_workers_with_00_00_00_00_00_00_MAC_address =
      action("actionRemove_workers_with_00_00_00_00_00_00_MAC_address");
  actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers =
      action("actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers");
  actionCheck_for_Jobs_Missing_Work_and_or_Instances =
      action("actionCheck_for_Jobs_Missing_Work_and_or_Instances");

  menuBar = named(new QMenuBar(window), "menuBar");
  // The parent decides ownership only. A menu becomes visible in the bar or in another menu once
  // its menuAction is added further down.
  const auto menu = [](QWidget* parent, const char* name) {
    return named(new QMenu(parent), name);
  };
  menuFile = menu(menuBar, "menuFile");
  installAppUIMenu = menu(menuFile, "installAppUIMenu");
  menuEdit = menu(menuBar, "menuEdit");
  menuView = menu(menuBar, "menuView");
  menuTheme = menu(menuView, "menuTheme");
  menuTheme->setTearOffEnabled(true);
  // Adjacent separators are merged, and those at the start or end of the menu are hidden.
  menuTheme->setSeparatorsCollapsible(true);
  menuLayout = menu(menuView, "menuLayout");
  menuLayout->setTearOffEnabled(true);
  menuLayout->setSeparatorsCollapsible(true);
  menuLayout->setToolTipsVisible(false);
  menuPanels = menu(menuView, "menuPanels");
  menuPanels->setTearOffEnabled(true);
  menuAdd_customview = menu(menuPanels, "menuAdd_customview");
  menuAdministration = menu(menuBar, "menuAdministration");
  menuDatabase_Administration = menu(menuAdministration, "menuDatabase_Administration");
  menuData_Integrity_Checks = menu(menuDatabase_Administration, "menuData_Integrity_Checks");
  menuSubmit = menu(menuBar, "menuSubmit");
  menuHelp = menu(menuBar, "menuHelp");
  window->setMenuBar(menuBar);

  // The order of this list is the order of the menus from left to right. Titles are still empty at
  // this point; setting them later updates the same menu actions.
  for (QMenu* top : {menuFile, menuEdit, menuView, menuAdministration, menuSubmit, menuHelp}) {
    menuBar->addAction(top->menuAction());
  }
  menuFile->addSeparator();
  menuFile->addAction(openSettingsPathAction);
  menuFile->addAction(openPluginDirectoryAction);
  menuFile->addAction(setWindowsPasswordAction);
  menuFile->addAction(installAppUIMenu->menuAction());
  menuFile->addSeparator();
  menuFile->addAction(actionExit);
  menuFile->addSeparator();
  menuEdit->addAction(preferencesAction);
  menuView->addSeparator();
  menuView->addAction(menuTheme->menuAction());
  menuView->addSeparator();
  menuView->addAction(menuLayout->menuAction());
  menuView->addAction(menuPanels->menuAction());
  menuPanels->addAction(menuAdd_customview->menuAction());
  menuAdd_customview->addAction(addCustomJobView);
  menuAdd_customview->addAction(addCustomWorkerView);
  menuAdministration->addAction(pingSupervisor);
  menuAdministration->addAction(pingWorker);
  menuAdministration->addAction(menuDatabase_Administration->menuAction());
  menuDatabase_Administration->addAction(menuData_Integrity_Checks->menuAction());
  menuData_Integrity_Checks->addAction(actionRun_All_Checks);
  menuData_Integrity_Checks->addSeparator();
  menuData_Integrity_Checks->addAction(actionClear_References);
  menuData_Integrity_Checks->addAction(actionClear_References_to_Removed_Jobs);
  menuData_Integrity_Checks->addAction(
      actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances);
  menuData_Integrity_Checks->addAction(
      actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour);
  menuData_Integrity_Checks->addAction(actionRemove_workers_with_00_00_00_00_00_00_MAC_address);
  menuData_Integrity_Checks->addAction(
      actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers);
  menuData_Integrity_Checks->addAction(actionCheck_for_Jobs_Missing_Work_and_or_Instances);
  // The "Loading..." entry is the only item the Submit menu gets here.
  menuSubmit->addAction(actionDummy);
  menuHelp->addAction(kilnUIDocumentationAction);
  menuHelp->addAction(kilnDocumentationAction);
  menuHelp->addAction(aboutAction);

  // Has to follow the creation of the widgets, actions, menus and tabs, since it dereferences them
  // without a null check.
  retranslateUi(window);
  // Opens on Job History, the fourth tab. Without this the first tab added would stay current.
  jobInternalsTabWidget->setCurrentIndex(3);
  // Comes last because it searches the window's existing children and connects their signals to
  // matching slots of the window. Objects created afterwards need explicit connections.
  QMetaObject::connectSlotsByName(window);
}

// Sets text only and creates nothing, so it can be run again after the translator changes. A
// repeat overwrites titles or labels that other code has changed in the meantime, and leaves alone
// the docks it does not mention.
void KilnUIMainWindowForm::retranslateUi(QMainWindow* window) {
  window->setWindowTitle(tr("KilnUI"));
  instancesDock->setWindowTitle(tr("Instances"));
  // The button keeps Qt's default icon-only style, so this letter is not drawn beside the icon.
  refreshInstancesButton->setText(tr("R"));
  framesDock->setWindowTitle(tr("Frames"));
  refreshFramesButton->setText(tr("R"));
  consoleDock->setWindowTitle(tr("Console"));
  stdoutDock->setWindowTitle(tr("Stdout Log"));
  stderrDock->setWindowTitle(tr("Stderr Log"));
  jobPropertiesDock->setWindowTitle(tr("Job Properties"));
  previewDock->setWindowTitle(tr("Preview"));
  thumbnailsDock->setWindowTitle(tr("Thumbnails"));
  label->setText(tr("Thumbnail Size"));
  jobInternalsDock->setWindowTitle(tr("Job Internals"));
  // The indexes follow the order in which setupUi added the tabs. The spaces around each title pad
  // the tab, and they belong to the lookup key, so a translation must be filed under the padded
  // text.
  jobInternalsTabWidget->setTabText(0, tr("  Job Package  "));
  jobInternalsTabWidget->setTabText(1, tr("  Job Details  "));
  jobInternalsTabWidget->setTabText(2, tr("  Job Callbacks  "));
  jobInternalsTabWidget->setTabText(3, tr("  Job History  "));
  logDock->setWindowTitle(tr("Log"));
  hostPropertiesDock->setWindowTitle(tr("Host Properties"));
  hostConfigurationDock->setWindowTitle(tr("Host Configuration"));
  administrationDock->setWindowTitle(tr("Administration"));
  runningInstancesDock->setWindowTitle(tr("Running Instances"));
  timeGraphDock->setWindowTitle(tr("Time Graphs"));
  dependencyGraphDock->setWindowTitle(tr("Dependency Graph"));

  preferencesAction->setText(tr("Preferences..."));
  openPluginDirectoryAction->setText(tr("Open Plugin Directory..."));
  actionExit->setText(tr("Exit"));
  actionExit->setToolTip(tr("Exit"));
  actionDummy->setText(tr("Loading..."));
  setWindowsPasswordAction->setText(tr("Set Windows password..."));
  openSettingsPathAction->setText(tr("Open Settings Path..."));
  addCustomJobView->setText(tr("Jobs"));
  addCustomWorkerView->setText(tr("Workers"));
  pingSupervisor->setText(tr("Ping supervisor..."));
  pingWorker->setText(tr("Ping local worker..."));
  kilnUIDocumentationAction->setText(tr("Kiln UI documentation..."));
  kilnDocumentationAction->setText(tr("Kiln documentation..."));
  aboutAction->setText(tr("About Kiln UI"));
  actionRun_All_Checks->setText(tr("Run All Checks"));
  actionClear_References->setText(tr("Clear References"));
  actionClear_References_to_Removed_Jobs->setText(tr("Clear References to Removed Jobs"));
  actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances->setText(
      tr("Check for Inactive Jobs with Running Work and/or Instances"));
  actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour->setText(
      tr("Check for Jobs stuck in a \"registering\" state for longer than an hour"));
  actionRemove_workers_with_00_00_00_00_00_00_MAC_address->setText(
      tr("Remove workers with 00:00:00:00:00:00 MAC address"));
  actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers->setText(
      tr("Release Global Resources Assigned to Non-existant Jobs or Workers"));
  actionCheck_for_Jobs_Missing_Work_and_or_Instances->setText(
      tr("Check for Jobs Missing Work and/or Instances"));

  // Setting a menu's title also sets the text of its menuAction, which is how the entries already
  // placed in the menu bar and parent menus get their labels.
  menuFile->setTitle(tr("File"));
  installAppUIMenu->setTitle(tr("Install App UI"));
  menuEdit->setTitle(tr("Edit"));
  menuView->setTitle(tr("View"));
  menuTheme->setTitle(tr("Theme"));
  menuLayout->setTitle(tr("Layout"));
  menuPanels->setTitle(tr("Panels"));
  menuAdd_customview->setTitle(tr("Add custom view"));
  menuAdministration->setTitle(tr("Administration"));
  menuDatabase_Administration->setTitle(tr("Database Administration"));
  menuData_Integrity_Checks->setTitle(tr("Data Integrity Checks"));
  menuSubmit->setTitle(tr("Submit"));
  menuHelp->setTitle(tr("Help"));
}

}  // namespace ui
