/*
 * Builds the models once, in the constructor, and gives the rest of the program static functions
 * that reach that single instance through get(). Because an update refills before it emits and a
 * setter stores before it emits, a directly connected slot that reads back from the manager finds
 * the new state. Choosing a job does not load its frames or instances: that takes separate calls
 * to updateFrames() and updateInstances().
 */
#include "model/DataModelManager.h"

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "model/BannedHostModel.h"
#include "model/FrameModel.h"
#include "model/InstanceModel.h"
#include "model/KilnItemModel.h"
#include "model/RunningInstanceModel.h"
#include "model/UserModel.h"

namespace model {

// Runs while the static in me() is being initialised, so nothing built here may call get() or an
// accessor: re-entering that initialisation is undefined behaviour.
DataModelManager::DataModelManager()
    : _frames(std::make_shared<FrameModel>()),
      _instances(std::make_shared<InstanceModel>()),
      _runningInstances(std::make_shared<RunningInstanceModel>()),
      _bannedHosts(std::make_shared<BannedHostModel>()),
      _users(std::make_shared<UserModel>()) {
  // Titles stand in column order, ID at 0 to Slots at 13; one inserted in between shifts those
  // after it.
  _namedModels.insert(
      config::constants::modelJob,
      std::make_shared<KilnItemModel>(QList<QString>{
          QStringLiteral("ID"), QStringLiteral("Pgrp"), QStringLiteral("Progress"),
          QStringLiteral("Status"), QStringLiteral("Name"), QStringLiteral("Cluster"),
          QStringLiteral("Priority"), QStringLiteral("User"), QStringLiteral("ETA"),
          QStringLiteral("Submitted"), QStringLiteral("Started"), QStringLiteral("Average"),
          QStringLiteral("Complete"), QStringLiteral("Slots")}));
  _namedModels.insert(config::constants::modelWorker,
                      std::make_shared<KilnItemModel>(QList<QString>{
                          QStringLiteral("Name"), QStringLiteral("State"), QStringLiteral("Slots"),
                          QStringLiteral("Memory"), QStringLiteral("OS"), QStringLiteral("Cluster"),
                          QStringLiteral("Groups"), QStringLiteral("Version"),
                          QStringLiteral("Running Jobs"), QStringLiteral("Address"),
                          QStringLiteral("MAC Address"), QStringLiteral("Description")}));
}

// The current selection goes first, then the record models, then the named models.
DataModelManager::~DataModelManager() {
  // Left alone, members die in reverse order of declaration, which would drop _namedModels before
  // _users; these resets leave it for last. An object someone else still shares lives on.
  _currentInstance.reset();
  _currentFrame.reset();
  _currentJob.reset();
  _users.reset();
  _bannedHosts.reset();
  _runningInstances.reset();
  _instances.reset();
  _frames.reset();
}

// The private constructor is out of reach of std::make_shared, hence the plain new.
std::shared_ptr<DataModelManager> DataModelManager::me() {
  static const std::shared_ptr<DataModelManager> instance(new DataModelManager);
  return instance;
}

DataModelManager* DataModelManager::get() {
  return me().get();
}

// The reference is to the map's own slot, so assigning through it replaces the model for later
// callers. An unknown name asserts instead of inserting an empty entry, as operator[] would.
std::shared_ptr<QAbstractItemModel>& DataModelManager::model(const QString& name) {
  auto& models = get()->_namedModels;
  const auto found = models.find(name);
  EBZ_ASSERT(found != models.end(), QStringLiteral("No such model %1").arg(name));
  return *found;
}

std::shared_ptr<FrameModel> DataModelManager::frameModel() {
  return get()->_frames;
}

std::shared_ptr<InstanceModel> DataModelManager::instanceModel() {
  return get()->_instances;
}

std::shared_ptr<RunningInstanceModel> DataModelManager::runningInstanceModel() {
  return get()->_runningInstances;
}

std::shared_ptr<BannedHostModel> DataModelManager::bannedHostModel() {
  return get()->_bannedHosts;
}

std::shared_ptr<UserModel> DataModelManager::userModel() {
  return get()->_users;
}

// Assigning through this reference changes the current job without jobSelected; setCurrentJob() is
// the way that announces it.
std::shared_ptr<type::KilnJob>& DataModelManager::currentJob() {
  return get()->_currentJob;
}

// An empty job leaves the old rows in place; clearCurrentJob() is what empties them.
void DataModelManager::updateFrames(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) return;
  DataModelManager* self = get();
  self->_frames->update(job);
  emit self->framesUpdated();
}

void DataModelManager::updateFrames() {
  updateFrames(currentJob());
}

void DataModelManager::updateInstances(const std::shared_ptr<type::KilnJob>& job) {
  if (!job) return;
  DataModelManager* self = get();
  self->_instances->update(job);
  emit self->instancesUpdated();
}

void DataModelManager::updateInstances() {
  updateInstances(currentJob());
}

void DataModelManager::updateRunningInstances() {
  DataModelManager* self = get();
  self->_runningInstances->update();
  emit self->instancesUpdated();
}

void DataModelManager::updateBannedHosts() {
  DataModelManager* self = get();
  self->_bannedHosts->update();
  emit self->bannedHostsUpdated();
}

// The current frame and instance stay those chosen before, until they are set again or cleared.
void DataModelManager::setCurrentJob(const std::shared_ptr<type::KilnJob>& job) {
  EBZ_ASSERT(job, QStringLiteral("Trying to set an invalid job item"));
  DataModelManager* self = get();
  self->_currentJob = job;
  emit self->jobSelected(self->_currentJob);
}

// Passes nullptr to the models directly, since updateFrames() and updateInstances() return early
// without a job. The selection is dropped first, so slots of these signals already find no current
// job; jobSelected is not emitted.
void DataModelManager::clearCurrentJob() {
  DataModelManager* self = get();
  self->_currentJob.reset();
  self->_currentFrame.reset();
  self->_currentInstance.reset();
  self->_frames->update(nullptr);
  emit self->framesUpdated();
  self->_instances->update(nullptr);
  emit self->instancesUpdated();
}

// The signal carries a bare pointer that _currentFrame keeps alive only until another frame is set
// or the job is cleared.
void DataModelManager::setCurrentFrame(const std::shared_ptr<FrameItem>& frame) {
  EBZ_ASSERT(frame, QStringLiteral("Trying to set an invalid frame item"));
  DataModelManager* self = get();
  self->_currentFrame = frame;
  emit self->frameSelected(self->_currentFrame.get());
}

void DataModelManager::setCurrentInstance(const std::shared_ptr<InstanceItem>& instance) {
  EBZ_ASSERT(instance, QStringLiteral("Trying to set an invalid instance item"));
  DataModelManager* self = get();
  self->_currentInstance = instance;
  emit self->instanceSelected(self->_currentInstance->id());
}

}  // namespace model
