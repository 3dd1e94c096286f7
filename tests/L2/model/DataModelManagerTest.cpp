// The data model manager against the simulated farm: its named models, the refills it
// announces, and the current job, frame and instance it keeps. One manager per process, so
// every test sets what it reads.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "AssertionText.h"
#include "KilnFarmTest.h"
#include "ListRows.h"
#include "QtPrinters.h"
#include "ZxStringList.h"
#include "model/BannedHostModel.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "model/InstanceModel.h"
#include "model/RunningInstanceModel.h"
#include "model/UserModel.h"
#include "zxadmin.h"

namespace data_model_manager_test {

using model::DataModelManager;

// Drives the process-wide manager through its static calls and checks what they leave in the
// shared models, the current selection and the signals. jobWithItems builds a job without the
// farm: pending items numbered from 1 plus a single pending subjob 0, so a model's row count tells
// which job filled it. The farm test instead submits work and deletes a worker first, then asks
// the manager to reload. The fixture clears just the current job between tests; a connection made
// on the manager stays until it is disconnected.
std::shared_ptr<type::KilnJob> jobWithItems(int id, int items) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  for (int i = 1; i <= items; ++i) {
    type::KilnWork w;
    w.id = i;
    w.name = QString::number(i);
    w.status = "pending";
    job->agenda.append(w);
  }
  type::KilnSubJob s;
  s.id = 0;
  s.status = "pending";
  job->subJobs.append(s);
  return job;
}

class DataModels : public kilntest::FarmTest {
 protected:
  // The current job is the process's: none is left for the next test.
  void TearDown() override {
    // setCurrentJob(nullptr) fails an assertion, so the job is cleared through the pointer that
    // currentJob() hands out.
    DataModelManager::currentJob().reset();
    kilntest::FarmTest::TearDown();
  }
};

TEST_F(DataModels, NamedModelsCarryTheListTitles) {
  // Checks emptiness with EXPECT because gtest's fatal assertions cannot be used in a function
  // that returns a value. The titles must be there before any row is.
  const auto titles = [](const QString& name) {
    const std::shared_ptr<QAbstractItemModel>& model = DataModelManager::model(name);
    EXPECT_EQ(model->rowCount(), 0);
    return listrows::horizontalTitles(*model);
  };
  EXPECT_EQ(titles("JobModel"),
            QStringList({"ID", "Pgrp", "Progress", "Status", "Name", "Cluster", "Priority", "User",
                         "ETA", "Submitted", "Started", "Average", "Complete", "Slots"}));
  EXPECT_EQ(titles("WorkerModel"),
            QStringList({"Name", "State", "Slots", "Memory", "OS", "Cluster", "Groups", "Version",
                         "Running Jobs", "Address", "MAC Address", "Description"}));
  // An unknown name is an assertion failure that quotes the name, not a null model.
  EXPECT_EQ(kilntest::assertionText([] { DataModelManager::model("Jobs"); }), "No such model Jobs");
}

TEST_F(DataModels, OneManagerHandsOutTheSameModels) {
  // Static calls and signal connections must meet on one object, or the spies below would listen
  // to a manager that nobody drives.
  EXPECT_EQ(DataModelManager::me().get(), DataModelManager::get());
  EXPECT_EQ(DataModelManager::frameModel(), DataModelManager::frameModel());
  EXPECT_NE(DataModelManager::userModel(), nullptr);
  EXPECT_NE(DataModelManager::instanceModel(), nullptr);
}

// The listener of framesUpdated sees the refilled model; the frame model shows the job given,
// not the current one.
TEST_F(DataModels, FrameAndInstanceRefillsAreAnnouncedAfterTheyAreDone) {
  // One item here against three in the jobs passed below: 1 or 3 rows shows which job was used.
  DataModelManager::setCurrentJob(jobWithItems(1, 1));
  // No model has -1 rows, so a signal that never came differs from one that found an empty model.
  int framesSeen = -1, instancesSeen = -1;
  QSignalSpy frames(DataModelManager::get(), &DataModelManager::framesUpdated);
  QSignalSpy instances(DataModelManager::get(), &DataModelManager::instancesUpdated);
  // The slot runs inside the emit and so reads the model as a listener finds it. It captures
  // locals by reference while the manager outlives the test, hence the disconnects at the end.
  const auto a = QObject::connect(DataModelManager::get(), &DataModelManager::framesUpdated,
                                  [&] { framesSeen = DataModelManager::frameModel()->rowCount(); });
  const auto b =
      QObject::connect(DataModelManager::get(), &DataModelManager::instancesUpdated,
                       [&] { instancesSeen = DataModelManager::instanceModel()->rowCount(); });
  DataModelManager::updateFrames(jobWithItems(2, 3));
  DataModelManager::updateInstances(jobWithItems(2, 3));
  EXPECT_EQ(framesSeen, 3);
  // Instances follow the subjobs, of which jobWithItems adds one, so three items still give one
  // row.
  EXPECT_EQ(instancesSeen, 1);
  EXPECT_EQ(DataModelManager::currentJob()->id, 1);
  EXPECT_EQ(DataModelManager::frameModel()->index(0, 1).data().toInt(), 2);

  // Without an argument the current job is used: the count drops from 3 to 1.
  DataModelManager::updateFrames();
  EXPECT_EQ(framesSeen, 1);
  // An explicit null does not fall back to the current job. It announces nothing, so the counts
  // stay at two and one.
  DataModelManager::updateFrames(nullptr);
  DataModelManager::updateInstances(nullptr);
  EXPECT_EQ(frames.count(), 2);
  EXPECT_EQ(instances.count(), 1);
  QObject::disconnect(a);
  QObject::disconnect(b);
}

TEST_F(DataModels, FarmModelsReloadAndAnnounce) {
  QSignalSpy instances(DataModelManager::get(), &DataModelManager::instancesUpdated);
  QSignalSpy banned(DataModelManager::get(), &DataModelManager::bannedHostsUpdated);
  ASSERT_EQ(submit({job("render", 2)}).size(), 1u);
  // The job has to start before it has a running instance; its two frames still give one row
  // below.
  advance(1);
  ZxStringList names;
  names.append(new ZxString(farm->workerName(0)));
  ASSERT_TRUE(zxworkerdelete(names));

  // This reload is announced by instancesUpdated, the same signal as updateInstances, so a
  // listener cannot tell from it which of the two models changed.
  DataModelManager::updateRunningInstances();
  DataModelManager::updateBannedHosts();
  EXPECT_EQ(instances.count(), 1);
  EXPECT_EQ(banned.count(), 1);
  EXPECT_EQ(DataModelManager::runningInstanceModel()->rowCount(), 1);
  ASSERT_EQ(DataModelManager::bannedHostModel()->rowCount(), 1);
  EXPECT_EQ(DataModelManager::bannedHostModel()->index(0, 0).data().toString(),
            QString(farm->workerName(0).value()));
}

TEST_F(DataModels, SettersStoreThenAnnounceAndRefuseEmptyValues) {
  QSignalSpy jobs(DataModelManager::get(), &DataModelManager::jobSelected);
  QList<const model::FrameItem*> frames;
  const auto framesSeen =
      QObject::connect(DataModelManager::get(), &DataModelManager::frameSelected,
                       [&](const model::FrameItem* frame) { frames.append(frame); });
  QSignalSpy instances(DataModelManager::get(), &DataModelManager::instanceSelected);
  const auto job = jobWithItems(5, 1);
  DataModelManager::setCurrentJob(job);
  // Setting the same job again is announced again; there is no check for an unchanged value.
  DataModelManager::setCurrentJob(job);
  ASSERT_EQ(jobs.count(), 2);
  EXPECT_EQ(jobs.at(1).at(0).value<std::shared_ptr<type::KilnJob>>(), job);

  // The signal carries a raw pointer that the list does not own; this local keeps the item alive
  // for the comparison.
  auto frame = std::make_shared<model::FrameItem>(QList<QVariant>{}, "7", QString(), 5, nullptr);
  DataModelManager::setCurrentFrame(frame);
  ASSERT_EQ(frames.count(), 1);
  EXPECT_EQ(frames.at(0), frame.get());
  EXPECT_EQ(kilntest::assertionText([] { DataModelManager::setCurrentFrame(nullptr); }),
            "Trying to set an invalid frame item");
  EXPECT_EQ(frames.count(), 1);

  DataModelManager::setCurrentInstance(
      std::make_shared<model::InstanceItem>(QList<QVariant>{"5", "3"}, 5));
  ASSERT_EQ(instances.count(), 1);
  // The signal carries a number, not the item: 3 is the second column of {"5", "3"}.
  EXPECT_EQ(instances.at(0).at(0).toInt(), 3);

  EXPECT_EQ(kilntest::assertionText([] { DataModelManager::setCurrentJob(nullptr); }),
            "Trying to set an invalid job item");
  // The refused null came before any store, so the earlier job is still current.
  EXPECT_EQ(DataModelManager::currentJob(), job);
  EXPECT_EQ(kilntest::assertionText([] { DataModelManager::setCurrentInstance(nullptr); }),
            "Trying to set an invalid instance item");
  QObject::disconnect(framesSeen);
}

}  // namespace data_model_manager_test
