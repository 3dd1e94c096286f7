/*
 * Gives the panel's code named access to the widgets and layouts of its three tabs. The pointers
 * are null until setupUi has run, and retranslateUi needs them set. The struct owns none of what
 * it points to: the widgets go with the panel, and the pointers must not be used after that.
 */
#pragma once

// The members are pointers, so declarations are enough, and users of this header do not pull in
// the widget headers.
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace ui::widget {

class BannedHostsWidget;
class BookmarkText;

// The administration panel's form: the user permissions, the local services and the banned
// workers, each on a tab.
struct AdministrationWidgetForm {
  // Meant for one call per form: a second would build another set of widgets and overwrite the
  // pointers.
  void setupUi(QWidget* panel);
  void retranslateUi(QWidget* panel) const;
  void setupThisHostTab();
  void retranslateThisHostTab() const;

  QVBoxLayout* verticalLayout = nullptr;
  QTabWidget* tabWidget_2 = nullptr;

  QWidget* userPermissionsTab = nullptr;
  QVBoxLayout* userPermissionsLayout = nullptr;
  QHBoxLayout* templateRow = nullptr;
  QLabel* label_2 = nullptr;
  QComboBox* userAccessTemplateCombo = nullptr;
  QToolButton* removeAccessTemplateButton = nullptr;
  QToolButton* userAccessApplyTemplateButton = nullptr;
  QLineEdit* filterText = nullptr;
  QToolButton* refreshButton = nullptr;
  QTreeView* userTree = nullptr;
  QHBoxLayout* userButtonRow = nullptr;
  QToolButton* addUserButton = nullptr;
  QToolButton* removeUserButton = nullptr;

  QWidget* thisHostTab = nullptr;
  // The local services (AdministrationWidgetHostForm.cpp).
  QVBoxLayout* thisHostLayout = nullptr;
  // While the box is unchecked the tab does not read by itself; checking it starts the
  // configuration, state and log reads.
  QGroupBox* administationGroup = nullptr;
  QTabWidget* tabWidget = nullptr;
  QWidget* supervisorTab = nullptr;
  QGroupBox* localSupervisorServiceGroup = nullptr;
  // Reads "Start" or "Stop" by the state last shown, and takes its size from the restart button.
  QPushButton* startStopSupervisorServiceButton = nullptr;
  QPushButton* restartSupervisorServiceButton = nullptr;
  // Shown partially checked while the daemon cannot tell whether it starts at boot.
  QCheckBox* startSupervisorOnBootCheck = nullptr;
  QFrame* supervisorLine = nullptr;
  QSplitter* splitter = nullptr;
  QLabel* supervisorDetailsLabel = nullptr;
  QTableWidget* supervisorDetailsTable = nullptr;
  QLabel* supervisorLogLabel = nullptr;
  BookmarkText* supervisorLogBookmarkText = nullptr;
  QWidget* workerTab = nullptr;
  QGroupBox* localWorkerServiceGroup = nullptr;
  QPushButton* startStopWorkerServiceButton = nullptr;
  QPushButton* restartWorkerServiceButton = nullptr;
  QLabel* label = nullptr;
  // This and the next button exclude each other, except that both are unchecked while the worker's
  // boot setting is unknown.
  QRadioButton* runWorkerAsDesktopUserRadio = nullptr;
  QRadioButton* runWorkerAsServiceRadio = nullptr;
  QCheckBox* startWorkerOnBootCheck = nullptr;
  QFrame* workerLine = nullptr;
  QSplitter* splitter_2 = nullptr;
  QLabel* workerDetailsLabel = nullptr;
  QTableWidget* workerDetailsTable = nullptr;
  QLabel* workerLogLabel = nullptr;
  BookmarkText* workerLogBookmarkText = nullptr;

  // The page of the banned hosts tab; `widget` below fills it without margins.
  QWidget* tab = nullptr;
  QVBoxLayout* bannedHostsLayout = nullptr;
  BannedHostsWidget* widget = nullptr;
};

}  // namespace ui::widget
