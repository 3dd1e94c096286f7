#pragma once

#include <QDialog>

class QDialogButtonBox;
class QGridLayout;
class QRadioButton;
class QSpinBox;

namespace ui::dialog {

// Asks how many job slots of the selected workers to lock: a number of slots, all slots but a
// number, or a share in percent, turned into a count per worker by getLockedCoresFromTotal.
class PartialLockWorkerDialog : public QDialog {
  Q_OBJECT

 public:
  // `slotCount`: the most slots any of the workers has; the two slot counts go up to it.
  explicit PartialLockWorkerDialog(int slotCount, QWidget* parent = nullptr);
  // "Lock slots" starts at `lockedSlots`, the slots locked now, so that OK keeps the lock.
  PartialLockWorkerDialog(int slotCount, int lockedSlots, QWidget* parent = nullptr);

  // The slots to lock of a worker with `total` slots, never fewer than none. "Lock slots" is
  // taken as it stands, also above the worker's total.
  int getLockedCoresFromTotal(int total) const;

  QRadioButton* lockSlotsRadio() const { return lockSlotsRadio_; }
  QRadioButton* lockAllSlotsExceptRadio() const { return lockAllSlotsExceptRadio_; }
  QRadioButton* lockPercentRadio() const { return lockPercentRadio_; }
  QSpinBox* lockSlotsSpin() const { return lockSlotsSpin_; }
  QSpinBox* lockAllSlotsExceptSpin() const { return lockAllSlotsExceptSpin_; }
  QSpinBox* lockPercentSpin() const { return lockPercentSpin_; }
  QDialogButtonBox* buttonBox() const { return buttonBox_; }

 private:
  QGridLayout* gridLayout_ = nullptr;
  QRadioButton* lockSlotsRadio_ = nullptr;
  QRadioButton* lockAllSlotsExceptRadio_ = nullptr;
  QRadioButton* lockPercentRadio_ = nullptr;
  QSpinBox* lockSlotsSpin_ = nullptr;
  QSpinBox* lockAllSlotsExceptSpin_ = nullptr;
  QSpinBox* lockPercentSpin_ = nullptr;
  QDialogButtonBox* buttonBox_ = nullptr;
};

}  // namespace ui::dialog
