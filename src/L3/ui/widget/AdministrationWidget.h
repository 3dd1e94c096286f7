#pragma once

#include <QItemSelection>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "ui/widget/AdministrationWidgetForm.h"

class QMenu;
class QShowEvent;

namespace model {
class CustomFieldFilterProxyModel;
class UserModel;
}  // namespace model

namespace ui::widget {

// The farm administrator's panel: the farm's users and their permissions, the access templates
// of the central preferences, the local farm services and the banned workers.
//
// Its farm requests run on the GUI thread and block it for up to the client time-out: the
// default access read at construction, and every change with the user list's reload after it.
// The farm, not this panel, decides who may change permissions; a refusal is shown.
class AdministrationWidget : public QWidget {
  Q_OBJECT

 public:
  explicit AdministrationWidget(QWidget* parent = nullptr);
  ~AdministrationWidget() override;

  const AdministrationWidgetForm& form() const { return form_; }
  model::CustomFieldFilterProxyModel* userProxy() const { return userProxy_; }
  QMenu* userTreeMenu() const { return userTreeMenu_; }
  int defaultUserAccess() const { return defaultUserAccess_; }

  // The users named in the removal question: "user a", "users a, b and c", "6 users".
  static QString describeUsers(const QStringList& names);

 public slots:
  // The local services' slots come first, with their tab.
  void applyUserAccessTemplate();
  void removeUserAccessTemplate();
  void createAccessTemplateFromSelection();
  void addUser();
  void removeSelectedUsers();
  void refreshUsers();
  void updateUserAccessFilter(QString filterString);
  void userSelectionChanged(QItemSelection selected, QItemSelection deselected);

 public:
  void updateUserAccessTemplates();
  // Reads the bits the farm gives new users: its entry with the empty name.
  void setDefaultUserAccess();
  void updateIcons();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showUserTreeMenu(const QPoint& point);
  void enableRemoveUser();
  QStringList selectedUserNames() const;
  bool userExists(const QString& name) const;
  void reportRefusedTemplate(const char* text);

  AdministrationWidgetForm form_;
  std::shared_ptr<model::UserModel> users_;
  model::CustomFieldFilterProxyModel* userProxy_ = nullptr;
  QMenu* userTreeMenu_ = nullptr;
  int defaultUserAccess_ = 0;
};

}  // namespace ui::widget
