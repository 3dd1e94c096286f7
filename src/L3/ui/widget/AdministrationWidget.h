#pragma once

#include <QItemSelection>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ServiceControl.h"
#include "ui/widget/AdministrationWidgetForm.h"

class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QShowEvent;
class QTableWidget;
class ZxConfig;

namespace model {
class CustomFieldFilterProxyModel;
class UserModel;
}  // namespace model

namespace util {
class NewestRead;
}

namespace ui::widget {

class BookmarkText;

// The farm administrator's panel: the farm's users and their permissions, the access templates
// of the central preferences, the local farm services and the banned workers.
//
// Its farm requests run on the GUI thread and block it for up to the client time-out: the
// default access read at construction, and every change with the user list's reload after it.
// The farm, not this panel, decides who may change permissions; a refusal is shown.
//
// The "This Host" tab (AdministrationWidgetHost.cpp) reads the local daemons' state on the GUI
// thread (5 s at most per question) and runs their actions, configuration reads and log reads
// on the global pool; of overlapping reads only the newest is shown.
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

  // What the "This Host" tab reads and how it waits; tests replace them. The reads run on pool
  // threads; `later` runs on the GUI thread, bound to the panel.
  struct HostSeams {
    std::function<void(ZxConfig&)> localConfig;
    std::function<bool(ZxConfig&)> supervisorConfig;
    std::function<bool(const QString& worker)> workerActive;
    std::function<bool(const QString& worker, ZxConfig&)> workerConfig;
    std::function<QStringList()> selectedWorkerNames;
    std::function<void(int ms, std::function<void()>)> later;
  };
  HostSeams& hostSeams() { return hostSeams_; }
  // The state shown: empty while it cannot be told.
  std::optional<bool> supervisorRunningShown() const { return supervisor_.running; }
  std::optional<bool> workerRunningShown() const { return worker_.running; }
  // The service whose configuration the worker table holds.
  const QString& lastWorkerName() const { return lastWorkerName_; }

 public slots:
  // The local services, with their tab.
  void updateSupervisorState();
  void updateWorkerState();
  void startStopSupervisorService();
  void startStopWorkerService();
  void restartSupervisorService();
  void restartWorkerService();
  void toggleSupervisorAutoStart(int);
  void toggleWorkerServiceAutoStart(int);
  void updateSupervisorConfig();
  void updateWorkerConfig();
  void updateSupervisorLog();
  void updateWorkerLog();
  // The main window's worker selection moved.
  void workerSelectionChanged();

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

  // One local daemon as the tab shows it.
  struct Service {
    explicit Service(const platform::ServiceControl& c) : control(c) {}
    platform::ServiceControl control;
    QGroupBox* group = nullptr;
    QPushButton* startStop = nullptr;
    QPushButton* restart = nullptr;
    QCheckBox* atBoot = nullptr;
    std::optional<bool> running;
  };
  void prepareThisHostTab();
  void administrationGroupToggled(bool checked);
  void showServiceState(Service& service);
  // Runs the actions in turn on the pool until one fails, the service's group disabled
  // meanwhile; a failure is shown. Then the state is shown again, with `recheck` also 5 and
  // 10 s later.
  void runServiceActions(Service& service, QList<platform::ServiceControl::Action> actions,
                         bool recheck);
  void startStopService(Service& service);
  void restartService(Service& service);
  void flipAutoStart(Service& service);
  void runWorkerAs(bool service);
  void fitServiceButtons();
  void fillConfigTable(QTableWidget* table, const std::optional<QMap<QString, QString>>& map);
  void readLog(bool supervisor);

  AdministrationWidgetForm form_;
  std::shared_ptr<model::UserModel> users_;
  model::CustomFieldFilterProxyModel* userProxy_ = nullptr;
  QMenu* userTreeMenu_ = nullptr;
  int defaultUserAccess_ = 0;

  HostSeams hostSeams_;
  Service supervisor_;
  Service worker_;
  QString localHostName_;
  QString supervisorHostName_;
  QString lastWorkerName_;
  std::shared_ptr<const ZxConfig> localConfig_;
  std::optional<QMap<QString, QString>> supervisorConfigMap_;
  std::optional<QMap<QString, QString>> workerConfigMap_;
  std::optional<qint64> supervisorConfigFilledMs_;
  std::optional<qint64> workerConfigFilledMs_;
  int workerGeneration_ = 0;
  bool workerReadPending_ = false;
  bool workerSelectionConnected_ = false;
  util::NewestRead* supervisorConfigReads_ = nullptr;
  util::NewestRead* workerConfigReads_ = nullptr;
  util::NewestRead* supervisorLogReads_ = nullptr;
  util::NewestRead* workerLogReads_ = nullptr;
};

}  // namespace ui::widget
