#pragma once

#include <QMainWindow>
#include <memory>

#include "FakeMainWindow.h"
#include "type/KilnJob.h"

namespace kilntest {

// A window that docks panels and sends the selection signals panels follow, as the main window
// does; the rest of the interface is the plain fake's.
class FakePanelWindow : public QMainWindow, public FakeMainWindow {
  Q_OBJECT

 signals:
  void jobSelectionChanged(std::shared_ptr<type::KilnJob> job);
  void workerSelectionChanged();
  void frameSelectionChanged();
  void instanceSelectionChanged();
  void endSettings();
};

}  // namespace kilntest
