/*
 * Lets panels and plug-ins run in a test without a real window. Requests to act leave a trace in
 * counters and lists, while the getters hand back public lists that the test fills beforehand. The
 * two sides meet in two places: clearing the job selection empties the list both job getters read,
 * and setting the banned hosts replaces what their getter returns. Nothing here locks, so calls
 * from several threads need ordering by the test.
 */
#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "type/KilnJob.h"
#include "type/KilnWorker.h"
#include "ui/IMainWindow.h"

namespace kilntest {

// The main window as panels and plug-ins see it: records what they ask of it; a refresh runs
// `refresh` on each job when one is given; the selections are whatever the test puts in.
class FakeMainWindow : public ui::IMainWindow {
 public:
  // Only logs the id; the list behind selectedJobs() stays as it was.
  void selectJob(int id) override { selected.append(id); }
  void triggerDependencyContextMenu(QGraphicsSceneContextMenuEvent*) override { ++menus; }
  // A call that is not quiet is counted but leaves the job untouched, even when `refresh` is set.
  void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool quiet) override {
    ++singleRefreshes;
    if (quiet && refresh) refresh(*job);
  }
  // Each call opens its own inner list: jobs 4 and 7 in one call give {{4, 7}}, in two calls {{4},
  // {7}}. A call without jobs still leaves an empty list, so it can be counted.
  void refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) override {
    groupRefreshes.append(QList<int>());
    for (const auto& job : jobs) {
      groupRefreshes.last().append(job->id);
      if (refresh) refresh(*job);
    }
  }

  QList<std::shared_ptr<type::KilnJob>> selectedJobs() override { return jobs; }
  QList<int> selectedJobIds() override {
    QList<int> ids;
    for (const auto& job : jobs) ids.append(job->id);
    return ids;
  }
  QList<std::shared_ptr<type::KilnWorker>> selectedWorkers() override { return workers; }
  QStringList selectedWorkerNames() override {
    QStringList names;
    for (const auto& worker : workers) names.append(worker->name);
    return names;
  }
  QStringList selectedFrameIds() const override { return frameIds; }
  // The id lists are independent of the item lists, so a test that needs both has to fill both.
  QStringList selectedInstanceIds(bool running) const override {
    return running ? runningInstanceIds : instanceIds;
  }
  QList<type::KilnWork*> selectedFrames() override { return frames; }
  QList<type::KilnSubJob*> selectedInstances() override { return instances; }
  QList<type::KilnSubJob*> selectedRunningInstanceItems() override { return runningInstances; }
  QList<model::InstanceItem*> selectedInstanceItems() const override { return instanceItems; }
  const QStringList& getSelectedBannedHosts() const override { return bannedHosts; }
  void setSelectedBannedHosts(const QStringList& hosts) override { bannedHosts = hosts; }
  ui::WindowSignals* windowSignals() override { return nullptr; }

  void clearJobSelection() override { jobs.clear(); }
  // The three kinds of filter share one log, which keeps their order; the prefix tells them apart,
  // as in "job:abc".
  void setJobFilter(const QString& text) override { filters.append("job:" + text); }
  void setWorkerFilter(const QString& text) override { filters.append("worker:" + text); }
  void setRunningInstanceFilter(const QString& text) override {
    filters.append("runningInstance:" + text);
  }
  void selectInstanceByHost(const QString& host) override { instanceHosts.append(host); }
  void selectWorkerFromCurrentInstance() override { ++workerSelectionsFromInstance; }
  void copyJobIdsToClipboard() override { ++clipboardCopies; }

  QList<model::FrameItem*> selectedFrameItems() const override { return frameItems; }

  QList<std::shared_ptr<type::KilnJob>> jobs;
  QList<std::shared_ptr<type::KilnWorker>> workers;
  QStringList frameIds, instanceIds, runningInstanceIds, bannedHosts;
  // Plain pointers that are not deleted here: the test keeps the items alive while they are
  // selected.
  QList<type::KilnWork*> frames;
  QList<type::KilnSubJob*> instances, runningInstances;
  QList<model::InstanceItem*> instanceItems;
  QList<model::FrameItem*> frameItems;
  QStringList filters, instanceHosts;
  int clipboardCopies = 0;
  int workerSelectionsFromInstance = 0;

  std::function<void(type::KilnJob&)> refresh;
  QList<int> selected;
  QList<QList<int>> groupRefreshes;
  int singleRefreshes = 0;
  int menus = 0;
};

}  // namespace kilntest
