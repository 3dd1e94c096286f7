#pragma once

#include <QAbstractItemModel>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

#include "type/KilnJob.h"

namespace model {

class BannedHostModel;
class FrameItem;
class FrameModel;
class InstanceItem;
class InstanceModel;
class RunningInstanceModel;
class UserModel;

}  // namespace model

Q_DECLARE_OPAQUE_POINTER(const model::FrameItem*)

namespace model {

// The one owner of the record models and keeper of the current job, frame and instance of the
// job details. Made at first use, which reads running instances, banned workers and users from
// the farm (blocking); GUI thread only.
class DataModelManager : public QObject {
  Q_OBJECT

 public:
  ~DataModelManager() override;

  static std::shared_ptr<DataModelManager> me();
  static DataModelManager* get();

  // "JobModel" or "WorkerModel": the column titles of the job and worker lists, without rows.
  static std::shared_ptr<QAbstractItemModel>& model(const QString& name);
  static std::shared_ptr<FrameModel> frameModel();
  static std::shared_ptr<InstanceModel> instanceModel();
  static std::shared_ptr<RunningInstanceModel> runningInstanceModel();
  static std::shared_ptr<BannedHostModel> bannedHostModel();
  static std::shared_ptr<UserModel> userModel();
  static std::shared_ptr<type::KilnJob>& currentJob();

  // Refill, then announce; an empty job does neither.
  static void updateFrames(const std::shared_ptr<type::KilnJob>& job);
  static void updateFrames();
  static void updateInstances(const std::shared_ptr<type::KilnJob>& job);
  static void updateInstances();
  // Read again from the farm, then announce (running instances as instancesUpdated).
  static void updateRunningInstances();
  static void updateBannedHosts();

  // Store, then announce; an empty pointer fails an assertion and changes nothing.
  static void setCurrentJob(const std::shared_ptr<type::KilnJob>& job);
  // No current job, frame or instance; the frame and instance models emptied and announced.
  static void clearCurrentJob();
  static void setCurrentFrame(const std::shared_ptr<FrameItem>& frame);
  static void setCurrentInstance(const std::shared_ptr<InstanceItem>& instance);

 signals:
  void jobSelected(std::shared_ptr<type::KilnJob> job);
  void frameSelected(const model::FrameItem* frame);
  void instanceSelected(qint32 instanceId);
  void framesUpdated();
  void instancesUpdated();
  void bannedHostsUpdated();
  // The user model reloads itself; nothing of the manager emits this.
  void usersUpdated();

 private:
  DataModelManager();

  std::shared_ptr<FrameModel> _frames;
  std::shared_ptr<InstanceModel> _instances;
  std::shared_ptr<RunningInstanceModel> _runningInstances;
  std::shared_ptr<BannedHostModel> _bannedHosts;
  std::shared_ptr<UserModel> _users;
  QMap<QString, std::shared_ptr<QAbstractItemModel>> _namedModels;
  std::shared_ptr<type::KilnJob> _currentJob;
  std::shared_ptr<FrameItem> _currentFrame;
  std::shared_ptr<InstanceItem> _currentInstance;
};

}  // namespace model
