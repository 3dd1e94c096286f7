#pragma once

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace ui::widget {

class BannedHostsWidget;

// The administration panel's form: the user permissions, the local services and the banned
// workers, each on a tab.
struct AdministrationWidgetForm {
  void setupUi(QWidget* panel);
  void retranslateUi(QWidget* panel) const;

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

  QWidget* tab = nullptr;
  QVBoxLayout* bannedHostsLayout = nullptr;
  BannedHostsWidget* widget = nullptr;
};

}  // namespace ui::widget
