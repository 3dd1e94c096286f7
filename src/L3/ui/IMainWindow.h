#pragma once

#include <QList>
#include <memory>

class QGraphicsSceneContextMenuEvent;

namespace type {
class KilnJob;
}

namespace ui {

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
};

}  // namespace ui
