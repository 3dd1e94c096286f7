#pragma once

#include <QMainWindow>
#include <memory>

#include "FakeMainWindow.h"
#include "type/KilnJob.h"
#include "ui/WindowSignals.h"

namespace kilntest {

// A window that docks panels and sends the selection signals panels follow, as the main window
// does; the rest of the interface is the plain fake's.
class FakePanelWindow : public QMainWindow, public FakeMainWindow {
  Q_OBJECT

 public:
  FakePanelWindow() {
    connect(this, &FakePanelWindow::jobSelectionChanged, &_signals,
            &ui::WindowSignals::jobSelectionChanged);
    connect(this, &FakePanelWindow::workerSelectionChanged, &_signals,
            &ui::WindowSignals::workerSelectionChanged);
    connect(this, &FakePanelWindow::frameSelectionChanged, &_signals,
            &ui::WindowSignals::frameSelectionChanged);
    connect(this, &FakePanelWindow::instanceSelectionChanged, &_signals,
            &ui::WindowSignals::instanceSelectionChanged);
    connect(this, &FakePanelWindow::endSettings, &_signals, &ui::WindowSignals::endSettings);
  }
  ui::WindowSignals* windowSignals() override { return &_signals; }

 signals:
  void jobSelectionChanged(std::shared_ptr<type::KilnJob> job);
  void workerSelectionChanged();
  void frameSelectionChanged();
  void instanceSelectionChanged();
  void endSettings();

 private:
  ui::WindowSignals _signals;
};

}  // namespace kilntest
