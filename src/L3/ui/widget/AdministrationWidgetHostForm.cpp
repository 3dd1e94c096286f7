// The "This Host" tab of the administration panel's form: the local supervisor and worker,
// each with its service controls, configuration table and log.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/widget/AdministrationWidgetForm.h"
#include "ui/widget/BookmarkText.h"

namespace ui::widget {

namespace {

// Looks the text up under the fixed context "AdministrationWidget", not under this class's name,
// so translation entries must be filed under that context. A text with no translation comes back
// unchanged.
QString hostFormText(const char* text) {
  return QCoreApplication::translate("AdministrationWidget", text);
}

// Hands the same pointer back with its own type, so a widget can be created, named and stored in a
// typed field in one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The caller must add the result to a layout, which then owns it; a spacer item has no parent
// widget to delete it.
QSpacerItem* expandingSpacer() {
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QFrame* sunkenLine(QWidget* parent, const char* name) {
  auto* line = named(new QFrame(parent), name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Gives an empty table for display: no rows or columns are set here, so whoever fills it must set
// both counts first. With the grid and both headers hidden it reads as a plain list, and the
// stretched last column takes up the width left over.
QTableWidget* detailsTable(QWidget* parent, const char* name) {
  auto* table = named(new QTableWidget(parent), name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->setShowGrid(false);
  table->setWordWrap(false);
  table->horizontalHeader()->setVisible(false);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// A titled column of the splitter: the label above the widget.
QLabel* addColumn(QSplitter* splitter, const char* labelName, QWidget* content) {
  // The splitter as parent already makes the column a pane; the addWidget call at the end moves it
  // to the last place, so columns stand from left to right in the order of the calls.
  auto* column = new QWidget(splitter);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = named(new QLabel(column), labelName);
  layout->addWidget(label);
  // The content was created as a child of the splitter, which made it a pane of its own. Moving it
  // under the column takes it out again, so the splitter is left with whole columns and not with a
  // loose table or log.
  content->setParent(column);
  layout->addWidget(content);
  splitter->addWidget(column);
  return label;
}

}  // namespace

// Builds the widgets without their visible texts, which retranslateThisHostTab fills in. It needs
// thisHostTab to exist already, and it must run before retranslateThisHostTab, which uses the
// pointers stored here.
void AdministrationWidgetForm::setupThisHostTab() {
  thisHostLayout = new QVBoxLayout(thisHostTab);
  thisHostLayout->setObjectName(QStringLiteral("verticalLayout_4"));
  administationGroup = named(new QGroupBox(thisHostTab), "administationGroup");
  administationGroup->setCheckable(true);
  // An unchecked checkable group box disables its children, including those added later, so the
  // whole tab widget below stays greyed out until the group is ticked.
  administationGroup->setChecked(false);
  auto* groupLayout = new QVBoxLayout(administationGroup);
  tabWidget = named(new QTabWidget(administationGroup), "tabWidget");
  groupLayout->addWidget(tabWidget);
  thisHostLayout->addWidget(administationGroup);

  // The page starts without a parent; addTab at the end of this block hands it to the tab widget,
  // which then keeps it.
  supervisorTab = named(new QWidget(), "supervisorTab");
  auto* supervisorLayout = new QVBoxLayout(supervisorTab);
  localSupervisorServiceGroup = named(new QGroupBox(supervisorTab), "localSupervisorServiceGroup");
  auto* supervisorRows = new QVBoxLayout(localSupervisorServiceGroup);
  auto* supervisorButtons = new QHBoxLayout();
  startStopSupervisorServiceButton =
      named(new QPushButton(localSupervisorServiceGroup), "startStopSupervisorServiceButton");
  supervisorButtons->addWidget(startStopSupervisorServiceButton);
  restartSupervisorServiceButton =
      named(new QPushButton(localSupervisorServiceGroup), "restartSupervisorServiceButton");
  supervisorButtons->addWidget(restartSupervisorServiceButton);
  // The spacer takes the spare width of the row, which keeps the buttons at the left at their
  // natural size.
  supervisorButtons->addItem(expandingSpacer());
  supervisorRows->addLayout(supervisorButtons);
  startSupervisorOnBootCheck =
      named(new QCheckBox(localSupervisorServiceGroup), "startSupervisorOnBootCheck");
  // This is just a starting state: nothing here reads the service's actual boot setting.
  startSupervisorOnBootCheck->setChecked(true);
  supervisorRows->addWidget(startSupervisorOnBootCheck);
  supervisorLayout->addWidget(localSupervisorServiceGroup);
  supervisorLine = sunkenLine(supervisorTab, "supervisorLine");
  supervisorLayout->addWidget(supervisorLine);
  splitter = named(new QSplitter(Qt::Horizontal, supervisorTab), "splitter");
  splitter->setHandleWidth(10);
  // Dragging the handle cannot close a pane completely, so the configuration and the log both
  // remain visible.
  splitter->setChildrenCollapsible(false);
  supervisorDetailsTable = detailsTable(splitter, "supervisorDetailsTable");
  supervisorDetailsLabel = addColumn(splitter, "supervisorDetailsLabel", supervisorDetailsTable);
  supervisorLogBookmarkText = named(new BookmarkText(splitter), "supervisorLogBookmarkText");
  // The column has no margins and passes this minimum on to the splitter, so the log's pane cannot
  // be dragged narrower than 200 pixels.
  supervisorLogBookmarkText->setMinimumWidth(200);
  supervisorLogLabel = addColumn(splitter, "supervisorLogLabel", supervisorLogBookmarkText);
  // The group and the line have stretch 0 and the splitter 1, so extra height goes to the table
  // and the log.
  supervisorLayout->addWidget(splitter, 1);
  // The title is empty for now; retranslateThisHostTab finds the tab by its page and names it.
  tabWidget->addTab(supervisorTab, QString());

  workerTab = named(new QWidget(), "workerTab");
  auto* workerLayout = new QVBoxLayout(workerTab);
  localWorkerServiceGroup = named(new QGroupBox(workerTab), "localWorkerServiceGroup");
  auto* workerRows = new QVBoxLayout(localWorkerServiceGroup);
  auto* workerButtons = new QHBoxLayout();
  startStopWorkerServiceButton =
      named(new QPushButton(localWorkerServiceGroup), "startStopWorkerServiceButton");
  workerButtons->addWidget(startStopWorkerServiceButton);
  restartWorkerServiceButton =
      named(new QPushButton(localWorkerServiceGroup), "restartWorkerServiceButton");
  workerButtons->addWidget(restartWorkerServiceButton);
  // A fixed gap of 20 pixels sets the two service buttons apart from the choice of account that
  // follows in the same row.
  workerButtons->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  label = named(new QLabel(localWorkerServiceGroup), "label");
  workerButtons->addWidget(label);
  // Both radio buttons have the same parent, which is what makes them exclude each other without a
  // button group. Neither is checked here, so no choice is shown until other code sets one.
  runWorkerAsDesktopUserRadio =
      named(new QRadioButton(localWorkerServiceGroup), "runWorkerAsDesktopUserRadio");
  workerButtons->addWidget(runWorkerAsDesktopUserRadio);
  runWorkerAsServiceRadio =
      named(new QRadioButton(localWorkerServiceGroup), "runWorkerAsServiceRadio");
  workerButtons->addWidget(runWorkerAsServiceRadio);
  workerButtons->addItem(expandingSpacer());
  workerRows->addLayout(workerButtons);
  startWorkerOnBootCheck = named(new QCheckBox(localWorkerServiceGroup), "startWorkerOnBootCheck");
  startWorkerOnBootCheck->setChecked(true);
  workerRows->addWidget(startWorkerOnBootCheck);
  workerLayout->addWidget(localWorkerServiceGroup);
  workerLine = sunkenLine(workerTab, "workerLine");
  workerLayout->addWidget(workerLine);
  splitter_2 = named(new QSplitter(Qt::Horizontal, workerTab), "splitter_2");
  // The table must exist before addColumn is called, and its column is added before the log's,
  // which puts the configuration on the left.
  workerDetailsTable = detailsTable(splitter_2, "workerDetailsTable");
  workerDetailsLabel = addColumn(splitter_2, "workerDetailsLabel", workerDetailsTable);
  workerLogBookmarkText = named(new BookmarkText(splitter_2), "workerLogBookmarkText");
  workerLogBookmarkText->setMinimumWidth(200);
  workerLogLabel = addColumn(splitter_2, "workerLogLabel", workerLogBookmarkText);
  workerLayout->addWidget(splitter_2, 1);
  tabWidget->addTab(workerTab, QString());
}

// Sets texts and nothing else, so it can run again after a change of language. A repeated call
// also puts the first captions back on the start/stop buttons, "Stop" for the supervisor and
// "Start" for the worker, whatever they showed before.
void AdministrationWidgetForm::retranslateThisHostTab() const {
  administationGroup->setTitle(hostFormText("Administration"));
  // The tab's position is looked up from its page, so the titles stay right if tabs are added or
  // reordered.
  tabWidget->setTabText(tabWidget->indexOf(supervisorTab), hostFormText("Supervisor"));
  tabWidget->setTabText(tabWidget->indexOf(workerTab), hostFormText("Worker"));
  localSupervisorServiceGroup->setTitle(hostFormText("Local Supervisor Service"));
  startStopSupervisorServiceButton->setText(hostFormText("Stop"));
  restartSupervisorServiceButton->setText(hostFormText("Restart"));
  startSupervisorOnBootCheck->setText(hostFormText("Start on machine boot"));
  supervisorDetailsLabel->setText(hostFormText("Configuration"));
  supervisorLogLabel->setText(hostFormText("Supervisor Log (Local Machine)"));
  localWorkerServiceGroup->setTitle(hostFormText("Local Worker Process"));
  startStopWorkerServiceButton->setText(hostFormText("Start"));
  restartWorkerServiceButton->setText(hostFormText("Restart"));
  // The two trailing spaces are part of the translation key as well as the gap before the radio
  // buttons; removing them would lose the existing translations.
  label->setText(hostFormText("Run worker as  "));
  runWorkerAsDesktopUserRadio->setText(hostFormText("Desktop User"));
  runWorkerAsServiceRadio->setText(hostFormText("Service"));
  startWorkerOnBootCheck->setText(hostFormText("Start on machine boot"));
  workerDetailsLabel->setText(hostFormText("Configuration"));
  workerLogLabel->setText(hostFormText("Worker Log (Local Machine)"));
}

}  // namespace ui::widget
