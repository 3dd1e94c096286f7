#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "type/KilnJob.h"
#include "ui/IMainWindow.h"

namespace kilntest {

// The main window as panels see it: records what they ask of it; a refresh runs `refresh` on
// each job when one is given.
class FakeMainWindow : public ui::IMainWindow {
 public:
  void selectJob(int id) override { selected.append(id); }
  void triggerDependencyContextMenu(QGraphicsSceneContextMenuEvent*) override { ++menus; }
  void refreshJob(const std::shared_ptr<type::KilnJob>& job, bool quiet) override {
    ++singleRefreshes;
    if (quiet && refresh) refresh(*job);
  }
  void refreshJobs(const QList<std::shared_ptr<type::KilnJob>>& jobs) override {
    groupRefreshes.append(QList<int>());
    for (const auto& job : jobs) {
      groupRefreshes.last().append(job->id);
      if (refresh) refresh(*job);
    }
  }

  std::function<void(type::KilnJob&)> refresh;
  QList<int> selected;
  QList<QList<int>> groupRefreshes;
  int singleRefreshes = 0;
  int menus = 0;
};

}  // namespace kilntest
