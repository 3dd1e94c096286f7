/*
 * Builds the panel's widgets and gives them their texts. setupUi creates the three tabs with empty
 * titles, leaves the inside of the host tab to setupThisHostTab, and calls retranslateUi last,
 * once every widget it writes to exists. Widgets and layouts end up with Qt parents under the
 * panel, which deletes them, while the struct merely keeps pointers to them.
 */
#include "ui/widget/AdministrationWidgetForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/widget/BannedHostsWidget.h"

namespace ui::widget {

namespace {

// Looks the text up at each call, so running retranslateUi again after a change of language brings
// the new texts.
QString adminFormText(const char* text) {
  return QCoreApplication::translate("AdministrationWidget", text);
}

// The icon is a path below the resource folder, such as "remove.png". Without one the button has
// no icon and shows its text, as the Apply button does.
QToolButton* adminFormButton(QWidget* parent, const char* name, const char* icon = nullptr) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  if (icon) button->setIcon(QIcon(QStringLiteral(":/resources/icons/") + QLatin1String(icon)));
  return button;
}

// The spacer has no parent; the layout it is added to takes ownership. It grows sideways and so
// pushes what follows it to the right edge, such as the filter field.
QSpacerItem* adminFormSpacer() {
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

}  // namespace

void AdministrationWidgetForm::setupUi(QWidget* panel) {
  // A name the caller has already given the panel is kept.
  if (panel->objectName().isEmpty()) panel->setObjectName(QStringLiteral("AdministrationWidget"));
  panel->resize(1040, 886);
  verticalLayout = new QVBoxLayout(panel);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  tabWidget_2 = new QTabWidget(panel);
  tabWidget_2->setObjectName(QStringLiteral("tabWidget_2"));
  verticalLayout->addWidget(tabWidget_2);

  // Created without a parent: addTab below makes the tab widget its owner.
  userPermissionsTab = new QWidget();
  userPermissionsTab->setObjectName(QStringLiteral("userPermissionsTab"));
  userPermissionsLayout = new QVBoxLayout(userPermissionsTab);
  // Some object names differ from the member names, as here, so a lookup with findChild must use
  // the string.
  userPermissionsLayout->setObjectName(QStringLiteral("verticalLayout_2"));

  // The row gets its parent from addLayout further down; the widgets in it already belong to the
  // page.
  templateRow = new QHBoxLayout();
  templateRow->setObjectName(QStringLiteral("horizontalLayout"));
  label_2 = new QLabel(userPermissionsTab);
  label_2->setObjectName(QStringLiteral("label_2"));
  templateRow->addWidget(label_2);
  userAccessTemplateCombo = new QComboBox(userPermissionsTab);
  userAccessTemplateCombo->setObjectName(QStringLiteral("userAccessTemplateCombo"));
  userAccessTemplateCombo->setMinimumWidth(150);
  templateRow->addWidget(userAccessTemplateCombo);
  removeAccessTemplateButton =
      adminFormButton(userPermissionsTab, "removeAccessTemplateButton", "remove.png");
  templateRow->addWidget(removeAccessTemplateButton);
  userAccessApplyTemplateButton =
      adminFormButton(userPermissionsTab, "userAccessApplyTemplateButton");
  templateRow->addWidget(userAccessApplyTemplateButton);
  templateRow->addItem(adminFormSpacer());
  filterText = new QLineEdit(userPermissionsTab);
  filterText->setObjectName(QStringLiteral("filterText"));
  templateRow->addWidget(filterText);
  refreshButton =
      adminFormButton(userPermissionsTab, "refreshButton", "jobList/jobListRefresh_64x64.png");
  templateRow->addWidget(refreshButton);
  userPermissionsLayout->addLayout(templateRow);

  userTree = new QTreeView(userPermissionsTab);
  userTree->setObjectName(QStringLiteral("userTree"));
  userTree->setFrameShape(QFrame::NoFrame);
  userTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  userTree->setDropIndicatorShown(false);
  userTree->setAlternatingRowColors(true);
  userTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The panel collects names with selectedRows, which returns rows selected across all their
  // columns. Selecting whole rows is what makes a click on any cell count.
  userTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  userTree->setRootIsDecorated(false);
  // With equal heights the view measures one row instead of all, which matters with thousands of
  // users.
  userTree->setUniformRowHeights(true);
  userTree->setItemsExpandable(false);
  userTree->setExpandsOnDoubleClick(false);
  userTree->setSortingEnabled(true);
  userTree->header()->setSortIndicatorShown(true);
  userPermissionsLayout->addWidget(userTree);

  userButtonRow = new QHBoxLayout();
  userButtonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
  addUserButton = adminFormButton(userPermissionsTab, "addUserButton", "add.png");
  userButtonRow->addWidget(addUserButton);
  removeUserButton = adminFormButton(userPermissionsTab, "removeUserButton", "remove.png");
  userButtonRow->addWidget(removeUserButton);
  userButtonRow->addItem(adminFormSpacer());
  userPermissionsLayout->addLayout(userButtonRow);
  // The title stays empty until retranslateUi, which finds each tab by its page and not by number,
  // so titles survive a change of order.
  tabWidget_2->addTab(userPermissionsTab, QString());

  thisHostTab = new QWidget();
  thisHostTab->setObjectName(QStringLiteral("thisHostTab"));
  // Runs after thisHostTab has been created and before retranslateUi, which calls the matching
  // retranslateThisHostTab.
  setupThisHostTab();
  tabWidget_2->addTab(thisHostTab, QString());

  tab = new QWidget();
  tab->setObjectName(QStringLiteral("tab"));
  bannedHostsLayout = new QVBoxLayout(tab);
  bannedHostsLayout->setObjectName(QStringLiteral("verticalLayout_3"));
  bannedHostsLayout->setContentsMargins(0, 0, 0, 0);
  widget = new BannedHostsWidget(tab);
  widget->setObjectName(QStringLiteral("widget"));
  bannedHostsLayout->addWidget(widget);
  tabWidget_2->addTab(tab, QString());

  retranslateUi(panel);
  // Counted from 0 in the order of the addTab calls, so the panel opens on the banned hosts. A tab
  // inserted before that one would shift the number.
  tabWidget_2->setCurrentIndex(2);
}

// Const because it changes the widgets pointed to and not the pointers. It checks none of them for
// null, so setupUi must have created them.
void AdministrationWidgetForm::retranslateUi(QWidget* panel) const {
  panel->setWindowTitle(adminFormText("Form"));
  label_2->setText(adminFormText("Access Templates"));
  userAccessApplyTemplateButton->setText(adminFormText("Apply"));
  filterText->setPlaceholderText(adminFormText("Filter"));
  refreshButton->setText(adminFormText("R"));
  addUserButton->setText(adminFormText("+"));
  removeUserButton->setText(adminFormText("-"));
  tabWidget_2->setTabText(tabWidget_2->indexOf(userPermissionsTab),
                          adminFormText("User Permissions"));
  tabWidget_2->setTabText(tabWidget_2->indexOf(thisHostTab), adminFormText("This Host"));
  retranslateThisHostTab();
  tabWidget_2->setTabText(tabWidget_2->indexOf(tab), adminFormText("Banned Hosts"));
}

}  // namespace ui::widget
