/*
 * Builds three pairs of a radio button and a spin box, of which only the pair in use has its spin
 * box enabled. The choice is not stored anywhere else: getLockedCoresFromTotal() reads the radio
 * buttons and spin boxes when it is called. One set of inputs can thus be applied to several
 * workers with different totals.
 */
#include "ui/dialog/PartialLockWorkerDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <algorithm>

namespace ui::dialog {

PartialLockWorkerDialog::PartialLockWorkerDialog(int slotCount, QWidget* parent)
    : PartialLockWorkerDialog(slotCount, 0, parent) {}

PartialLockWorkerDialog::PartialLockWorkerDialog(int slotCount, int lockedSlots, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("PartialLockWorkerDialog"));
  setFixedSize(250, 145);
  setWindowTitle(tr("Partial Lock Worker(s)"));
  gridLayout_ = new QGridLayout(this);
  gridLayout_->setObjectName(QStringLiteral("gridLayout"));
  // The button and the spin box are taken by reference to pointer, so that each call fills two of
  // the members. These have to be set before the pairs below are formed from them.
  const auto row = [this](int at, QRadioButton*& radio, const char* radioName, const QString& text,
                          QSpinBox*& spin, const char* spinName, int maximum) {
    radio = new QRadioButton(text, this);
    radio->setObjectName(QString::fromLatin1(radioName));
    gridLayout_->addWidget(radio, at, 0);
    spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(spinName));
    spin->setRange(0, maximum);
    spin->setValue(0);
    gridLayout_->addWidget(spin, at, 1);
  };
  row(0, lockSlotsRadio_, "lockSlotsRadio", tr("Lock slots"), lockSlotsSpin_, "lockSlotsSpin",
      slotCount);
  row(1, lockAllSlotsExceptRadio_, "lockAllSlotsExceptRadio", tr("Lock all slots except"),
      lockAllSlotsExceptSpin_, "lockAllSlotsExceptSpin", slotCount);
  row(2, lockPercentRadio_, "lockPercentRadio", tr("Lock  percent"), lockPercentSpin_,
      "lockPercentSpin", 100);
  lockPercentSpin_->setSingleStep(10);
  lockPercentSpin_->setSuffix(QStringLiteral("%"));
  gridLayout_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  gridLayout_->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
  buttonBox_ = new QDialogButtonBox(this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  buttonBox_->setOrientation(Qt::Horizontal);
  buttonBox_->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  gridLayout_->addWidget(buttonBox_, 4, 0, 1, 3);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* group = new QButtonGroup(this);
  const std::pair<QRadioButton*, QSpinBox*> pairs[] = {
      {lockSlotsRadio_, lockSlotsSpin_},
      {lockAllSlotsExceptRadio_, lockAllSlotsExceptSpin_},
      {lockPercentRadio_, lockPercentSpin_}};
  for (const auto& [radio, own] : pairs) {
    group->addButton(radio);
    connect(radio, &QRadioButton::toggled, this, [this, own = own](bool selected) {
      // Switching the choice toggles two buttons, one off and one on. Only the one going on acts,
      // enabling its own spin box and disabling the other two.
      if (!selected) return;
      for (QSpinBox* spin : {lockSlotsSpin_, lockAllSlotsExceptSpin_, lockPercentSpin_})
        spin->setEnabled(spin == own);
    });
  }
  // The range is already set, so the spin box limits the value to it: 10 locked slots with a
  // slotCount of 8 show as 8.
  lockSlotsSpin_->setValue(lockedSlots);
  lockSlotsRadio_->setChecked(true);
  lockAllSlotsExceptSpin_->setEnabled(false);
  lockPercentSpin_->setEnabled(false);
}

int PartialLockWorkerDialog::getLockedCoresFromTotal(int total) const {
  int locked = 0;
  if (lockSlotsRadio_->isChecked()) {
    locked = lockSlotsSpin_->value();
  } else if (lockAllSlotsExceptRadio_->isChecked()) {
    // Goes below zero for a worker with fewer slots than are to stay free: a total of 8 except 10
    // gives -2, which the limit at the end turns into 0.
    locked = total - lockAllSlotsExceptSpin_->value();
  } else {
    // Single precision, rounded half up: 50 % of 5 slots locks 3.
    const float share = static_cast<float>(lockPercentSpin_->value()) / 100.0f;
    // The cast cuts off the fraction, so adding 0.5 first rounds to the nearest count: 30 % of 8
    // slots is 2.4, becomes 2.9 and locks 2.
    locked = static_cast<int>(static_cast<double>(share * static_cast<float>(total)) + 0.5);
  }
  return std::max(locked, 0);
}

}  // namespace ui::dialog
