/*
 * Runs the user permissions tab and ties the panel's tabs together. The shared user model sits
 * behind a filtering and sorting proxy, which is what the tree shows, so an index from the tree
 * has to be mapped before the model can use it. Edits leave as users_->change calls with an
 * operation word, permission bits and names. Access templates live in the preference store, and
 * the combo is read again after a template is added or removed. The form must be set up before
 * anything else, and the tree must have its proxy before its selection model is connected.
 */
#include "ui/widget/AdministrationWidget.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "ZxAccess.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "image/ButtonIcon.h"
#include "model/CustomFieldFilterProxyModel.h"
#include "model/DataModelManager.h"
#include "model/UserModel.h"
#include "ui/ThemeManager.h"
#include "ui/dialog/Prompter.h"
#include "ui/widget/util/MainWindowPalette.h"
#include "zxquery.h"

namespace ui::widget {

namespace {

// The context is spelled out because a free function has no tr() of the class. The form and the
// host tab name the same context, so one translation section covers the whole panel.
QString adminText(const char* text) {
  return QCoreApplication::translate("AdministrationWidget", text);
}

// Rows measured for a column's width: every permission column holds check boxes alike, and
// measuring thousands of users would stall the panel.
constexpr int sampledUserRows = 100;

// The result may be null. Readers then show no templates, and writers count it as a failed write.
std::shared_ptr<config::IPreferenceStore> preferenceStore() {
  return config::IPreferenceStore::store();
}

}  // namespace

AdministrationWidget::AdministrationWidget(QWidget* parent)
    : QWidget(parent),
      users_(model::DataModelManager::userModel()),
      supervisor_(platform::ServiceControl(QStringLiteral("supervisor"))),
      worker_(platform::ServiceControl(QStringLiteral("worker"))) {
  // The rest of the constructor reaches into these widgets, so they are created first.
  // prepareThisHostTab then fills the button pointers that fitServiceButtons uses later.
  form_.setupUi(this);
  prepareThisHostTab();
  updateUserAccessTemplates();

  connect(form_.userAccessApplyTemplateButton, &QToolButton::released, this,
          &AdministrationWidget::applyUserAccessTemplate);
  connect(form_.removeAccessTemplateButton, &QToolButton::released, this,
          &AdministrationWidget::removeUserAccessTemplate);
  connect(form_.addUserButton, &QToolButton::released, this, &AdministrationWidget::addUser);
  connect(form_.removeUserButton, &QToolButton::released, this,
          &AdministrationWidget::removeSelectedUsers);
  connect(form_.refreshButton, &QToolButton::released, this, &AdministrationWidget::refreshUsers);
  connect(form_.filterText, &QLineEdit::textChanged, this,
          &AdministrationWidget::updateUserAccessFilter);

  // Asks the farm once and keeps the answer: addUser uses the stored bits and does not ask again.
  setDefaultUserAccess();

  // Nothing is selected yet; enableRemoveUser turns the button on with the first selection.
  form_.removeUserButton->setEnabled(false);
  userTreeMenu_ = new QMenu(this);
  connect(userTreeMenu_->addAction(adminText("Create Access Template from user")),
          &QAction::triggered, this, &AdministrationWidget::createAccessTemplateFromSelection);
  form_.userTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(form_.userTree, &QWidget::customContextMenuRequested, this,
          &AdministrationWidget::showUserTreeMenu);

  userProxy_ = new model::CustomFieldFilterProxyModel({0}, this);
  // The proxy holds a plain pointer to the model. users_ shares ownership and is released after
  // the destructor's body has deleted the proxy, so that pointer stays valid.
  userProxy_->setSourceModel(users_.get());
  userProxy_->setNumericalSorting(0);
  form_.userTree->sortByColumn(0, Qt::AscendingOrder);
  form_.userTree->setAttribute(Qt::WA_MacShowFocusRect, false);
  form_.userTree->setModel(userProxy_);

  QHeaderView* header = form_.userTree->header();
  header->setResizeContentsPrecision(sampledUserRows);
  // Column 0 holds the names and keeps its width. The others are fitted to their contents and then
  // narrowed to four fifths, so a measured width of 55 becomes 44.
  for (int column = 1; column < header->count(); ++column) {
    form_.userTree->resizeColumnToContents(column);
    form_.userTree->setColumnWidth(column, int(form_.userTree->columnWidth(column) * 0.8));
  }

  // setModel gives the tree a new selection model, so this connection has to come after it; one
  // made earlier would listen to an object no longer in use.
  connect(form_.userTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &AdministrationWidget::userSelectionChanged);
  // A reload drops the selection without a selection signal.
  connect(userProxy_, &QAbstractItemModel::modelReset, this,
          &AdministrationWidget::enableRemoveUser);
  // The calls to change() in this file look at no result; a refusal reaches the user through this
  // signal.
  connect(users_.get(), &model::UserModel::changeRefused, this, [this] {
    dialog::Prompter::current().warning(this, adminText("User Permissions"),
                                        adminText("The supervisor refused the change"));
  });

  connect(ThemeManager::self(), &ThemeManager::themeChanged, this,
          &AdministrationWidget::updateIcons);
}

AdministrationWidget::~AdministrationWidget() {
  // The tree lets go of the proxy before the proxy goes.
  form_.userTree->setModel(nullptr);
  // The proxy is also a child of the panel. Deleting it here takes it off the list of children, so
  // QObject does not delete it a second time.
  delete userProxy_;
}

// Needs at least one name, because the last branch takes names.last(). Two names give "users a and
// b", five are still listed one by one, and from six on just the number is given.
QString AdministrationWidget::describeUsers(const QStringList& names) {
  if (names.size() == 1) return adminText("user %1").arg(names.first());
  if (names.size() > 5) return adminText("%1 users").arg(names.size());
  return QStringLiteral("users ") + names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
         adminText(" and %1").arg(names.last());
}

void AdministrationWidget::applyUserAccessTemplate() {
  // Without a template the bits would read 0 and strip the selected users of every permission.
  if (form_.userAccessTemplateCombo->currentIndex() < 0) return;
  // addItem stores its data under Qt::UserRole, so this reads back the access value that
  // updateUserAccessTemplates put there.
  const int bits = form_.userAccessTemplateCombo->currentData(Qt::UserRole).toInt();
  // "set" replaces the permissions of each selected user with the template's bits; it does not add
  // to them.
  users_->change(QStringLiteral("set"), bits, selectedUserNames());
}

void AdministrationWidget::removeUserAccessTemplate() {
  const QString name = form_.userAccessTemplateCombo->currentText();
  if (dialog::Prompter::current().warningQuestion(
          this, adminText("Delete access template?"),
          adminText("Are you sure you want to delete '%1'?").arg(name),
          QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  const bool central = config::InternalConfigManager::supportsCentralizedPreferences();
  const std::shared_ptr<config::IPreferenceStore> preferences = preferenceStore();
  // A missing store counts as a failed removal. The failure is reported where central preferences
  // are supported; either way the combo is read again below.
  if (!(preferences && preferences->removeAccessTemplate(name)) && central)
    reportRefusedTemplate("The central preferences refused to remove the access template.");
  updateUserAccessTemplates();
}

void AdministrationWidget::createAccessTemplateFromSelection() {
  const QModelIndexList selected = form_.userTree->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  // The selection is in proxy indexes, whose rows follow the sorting and the filter, while
  // userItem expects one of the model's own. Of several selected users the first one listed serves
  // as the pattern.
  const QModelIndex source = userProxy_->mapToSource(selected.first()).siblingAtColumn(0);
  const model::UserItem* user = users_->userItem(source);
  const std::optional<QString> name = dialog::Prompter::current().getText(
      this, adminText("Access Template Name"), adminText("Access Template Name"));
  // No value and an empty text both end it without storing anything.
  if (!name || name->isEmpty() || !user) return;
  const bool central = config::InternalConfigManager::supportsCentralizedPreferences();
  const std::shared_ptr<config::IPreferenceStore> preferences = preferenceStore();
  // The template receives the user's permission bits as they are now; later changes to that user
  // do not reach it.
  if (!(preferences && preferences->addAccessTemplate({*name, user->access().access()})) && central)
    reportRefusedTemplate("The central preferences refused to store the access template.");
  updateUserAccessTemplates();
}

void AdministrationWidget::addUser() {
  const std::optional<QString> name =
      dialog::Prompter::current().getText(this, adminText("Username"), adminText("Username"));
  if (!name || name->isEmpty()) return;
  // Setting the bits of an existing user would replace them: an administrator could lose Admin.
  if (userExists(*name)) {
    dialog::Prompter::current().warning(this, adminText("Username"),
                                        adminText("User %1 already exists").arg(*name));
    return;
  }
  users_->change(QStringLiteral("set"), defaultUserAccess_, {*name});
}

void AdministrationWidget::removeSelectedUsers() {
  const QStringList names = selectedUserNames();
  // describeUsers cannot take an empty list, so this check has to come before the question.
  if (names.isEmpty()) return;
  if (dialog::Prompter::current().warningQuestion(
          this, adminText("Delete user?"),
          adminText("Are you sure you want to delete %1?").arg(describeUsers(names)),
          QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  // Dropping needs no permission bits; the 0 just fills the parameter.
  users_->change(QStringLiteral("drop"), 0, names);
}

void AdministrationWidget::refreshUsers() {
  users_->update();
}

// The typed text is handed on as a regular expression, not as plain text: "a.c" also finds "abc".
void AdministrationWidget::updateUserAccessFilter(QString filterString) {
  userProxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  userProxy_->setFilterRegularExpression(filterString);
}

void AdministrationWidget::userSelectionChanged(QItemSelection, QItemSelection) {
  enableRemoveUser();
}

// Clearing loses the current choice. The first item added to an empty combo becomes current, so
// the index is below 0 just when there are no templates, and then both template buttons are
// disabled.
void AdministrationWidget::updateUserAccessTemplates() {
  QComboBox* combo = form_.userAccessTemplateCombo;
  combo->clear();
  const std::shared_ptr<config::IPreferenceStore> preferences = preferenceStore();
  if (preferences) {
    for (const AccessTemplate& accessTemplate : preferences->accessTemplates())
      combo->addItem(accessTemplate.name, accessTemplate.access);
  }
  const bool any = combo->count() > 0;
  form_.userAccessApplyTemplateButton->setEnabled(any);
  form_.removeAccessTemplateButton->setEnabled(any);
}

void AdministrationWidget::setDefaultUserAccess() {
  ZxAccessList list;
  zxusers(list);
  for (int i = 0; i < list.length(); ++i) {
    const ZxAccess* entry = list.get(i);
    // The search ends at the first entry without a name. If there is none, or the list came back
    // empty, defaultUserAccess_ keeps its value, which is 0 at construction.
    if (entry && entry->name().length() == 0) {
      defaultUserAccess_ = entry->access();
      return;
    }
  }
}

void AdministrationWidget::updateIcons() {
  const QColor colour = mainWindowColour(QPalette::WindowText);
  const int h = form_.userAccessApplyTemplateButton->height();
  form_.userAccessApplyTemplateButton->setFixedHeight(16);
  const QSize button(h, h);
  // Icons leave a margin inside the square button: a height of 24 gives icons of 16, and 18 for
  // the refresh icon below.
  const QSize icon(h - 8, h - 8);
  image::buildButtonIcon(form_.addUserButton, QStringLiteral("add.png"), button, icon, colour,
                         colour);
  image::buildButtonIcon(form_.removeUserButton, QStringLiteral("remove.png"), button, icon, colour,
                         colour);
  image::buildButtonIcon(form_.removeAccessTemplateButton, QStringLiteral("remove.png"), button,
                         icon, colour, colour);
  image::buildButtonIcon(form_.refreshButton, QStringLiteral("jobList/jobListRefresh_64x64.png"),
                         button, QSize(h - 6, h - 6), colour, colour);
}

void AdministrationWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Heights are settled by the layout after the show event, so both functions that measure buttons
  // wait 100 ms. With the panel as context, the timers do not fire once it is gone.
  QTimer::singleShot(100, this, &AdministrationWidget::updateIcons);
  QTimer::singleShot(100, this, &AdministrationWidget::fitServiceButtons);
}

void AdministrationWidget::showUserTreeMenu(const QPoint& point) {
  // A scroll area reports the position relative to its viewport, so the viewport does the mapping;
  // mapping from the tree itself would be off by the header's height.
  userTreeMenu_->popup(form_.userTree->viewport()->mapToGlobal(point));
}

void AdministrationWidget::enableRemoveUser() {
  form_.removeUserButton->setEnabled(form_.userTree->selectionModel()->hasSelection());
}

QStringList AdministrationWidget::selectedUserNames() const {
  // selectedRows gives one index per row. selectedIndexes would give one per column and repeat
  // each name.
  QStringList names;
  for (const QModelIndex& row : form_.userTree->selectionModel()->selectedRows(0))
    names << row.data().toString();
  return names;
}

// Searches the model rather than the proxy, so a user hidden by the filter is found too. The
// comparison is exact: "Anna" and "anna" are two users. It knows the users as of the last load.
bool AdministrationWidget::userExists(const QString& name) const {
  for (int row = 0; row < users_->rowCount(); ++row)
    if (users_->index(row, 0).data().toString() == name) return true;
  return false;
}

// Translates the text itself, so callers pass the untranslated source string.
void AdministrationWidget::reportRefusedTemplate(const char* text) {
  dialog::Prompter::current().warning(this, adminText("Not stored"), adminText(text));
}

}  // namespace ui::widget
