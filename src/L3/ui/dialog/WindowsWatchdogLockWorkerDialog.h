#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace ui::dialog {

// Asks after how many idle minutes the Windows workers' watchdog unlocks a worker, and whether
// jobs are purged when it locks.
class WindowsWatchdogLockWorkerDialog : public QDialog {
  Q_OBJECT

 public:
  // A negative `minutes` keeps the form's own proposal (30, no purge).
  WindowsWatchdogLockWorkerDialog(int minutes, bool purgeOnLock, QWidget* parent = nullptr);

  int getTimeToUnlock() const;
  bool getPurgeOnLock() const;

  QSpinBox* timeTillUnlock() const { return timeTillUnlock_; }
  QCheckBox* purgeOnLock() const { return purgeOnLock_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }

 private:
  QVBoxLayout* verticalLayout_ = nullptr;
  QFormLayout* formLayout_ = nullptr;
  QSpinBox* timeTillUnlock_ = nullptr;
  QCheckBox* purgeOnLock_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
};

}  // namespace ui::dialog
