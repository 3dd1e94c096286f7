#pragma once

#include <QObject>
#include <memory>

namespace type {
class KilnJob;
}

namespace ui {

// What the main window announces to panels that follow it, typed so that a panel needs neither
// the window's class nor its signals' names: its selections changing and the Preferences
// dialog closing. The window sends its own signals on through it.
class WindowSignals : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void jobSelectionChanged(std::shared_ptr<type::KilnJob> job);
  void workerSelectionChanged();
  void frameSelectionChanged();
  void instanceSelectionChanged();
  void endSettings();
};

}  // namespace ui
