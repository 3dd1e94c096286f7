#pragma once

#include <QList>
#include <QStringList>
#include <memory>

class QGraphicsSceneContextMenuEvent;

namespace type {
class KilnJob;
class KilnWorker;
class KilnWork;
class KilnSubJob;
}  // namespace type

namespace model {
class FrameItem;
class InstanceItem;
}  // namespace model

namespace ui {

class WindowSignals;

// What panels ask of the main window: the job list selection, the job context menu and job
// refreshes. The main window implements it; panel tests give a fake.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;

  // Activates the window and selects the job in the main job list, refreshing the panels.
  virtual void selectJob(int id) = 0;
  // Pops up the job context menu for the jobs selected in the main job list.
  virtual void triggerDependencyContextMenu(QGraphicsSceneContextMenuEvent* event) = 0;
  // Re-reads the job into the same record; with quiet false then refills the detail panels.
  virtual void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool quiet) = 0;
  // Re-reads all the jobs with one farm request (the same fields as refreshJob), each into its
  // own record; panels are not refilled. A job the farm does not return keeps its data.
  virtual void refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) = 0;

  // Selections, as plug-ins, built-in actions and the Python facade read them; each in the
  // order its view gives the selected rows.
  virtual QList<std::shared_ptr<type::KilnJob>> selectedJobs() = 0;
  virtual QList<int> selectedJobIds() = 0;
  virtual QList<std::shared_ptr<type::KilnWorker>> selectedWorkers() = 0;
  virtual QStringList selectedWorkerNames() = 0;
  // "job:work" per selected frame row.
  virtual QStringList selectedFrameIds() const = 0;
  // "job:instance" per selected row of the running-instances panel (true) or of the current
  // job's instances tree (false).
  virtual QStringList selectedInstanceIds(bool running) const = 0;
  // Records of the selected frames and instances inside their job's record; valid only until
  // that job is re-read.
  virtual QList<type::KilnWork*> selectedFrames() = 0;
  virtual QList<type::KilnSubJob*> selectedInstances() = 0;
  virtual QList<type::KilnSubJob*> selectedRunningInstanceItems() = 0;
  virtual QList<model::InstanceItem*> selectedInstanceItems() const = 0;
  virtual const QStringList& getSelectedBannedHosts() const = 0;
  // The banned-hosts panel hands over its selection (MAC addresses) whenever it changes.
  virtual void setSelectedBannedHosts(const QStringList& hosts) = 0;

  // Steering the docks.
  virtual void clearJobSelection() = 0;
  virtual void setJobFilter(const QString& text) = 0;
  virtual void setWorkerFilter(const QString& text) = 0;
  virtual void setRunningInstanceFilter(const QString& text) = 0;
  virtual void selectInstanceByHost(const QString& host) = 0;
  // Selects and shows, in the main worker list, the worker of the one selected instance
  // (ui::selectedInstanceHost); nothing without one.
  virtual void selectWorkerFromCurrentInstance() = 0;
  virtual void copyJobIdsToClipboard() = 0;

  // What the window announces to the panels that follow it; null for a window that announces
  // nothing.
  virtual WindowSignals* windowSignals() = 0;

  // ---- what the plug-in registry reads besides the above
  // The items of the selected rows of the frames tree, in the view's order.
  virtual QList<model::FrameItem*> selectedFrameItems() const = 0;
};

}  // namespace ui
