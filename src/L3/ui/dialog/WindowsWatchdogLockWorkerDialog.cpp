/*
 * Builds a form with a minutes box and a purge check box, preset from the caller's values. The
 * getters read the widgets directly, so they give the current input even after Cancel; the caller
 * must look at the dialog's result before using them.
 */
#include "ui/dialog/WindowsWatchdogLockWorkerDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui::dialog {

WindowsWatchdogLockWorkerDialog::WindowsWatchdogLockWorkerDialog(int minutes, bool purgeOnLock,
                                                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("WindowsWatchdogLockWorkerDialog"));
  resize(539, 108);
  setMaximumSize(600, 300);
  setWindowTitle(tr("Partial Lock Worker(s)"));
  verticalLayout_ = new QVBoxLayout(this);
  verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
  formLayout_ = new QFormLayout;
  formLayout_->setObjectName(QStringLiteral("formLayout"));
  formLayout_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  formLayout_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* label = new QLabel(
      tr("How long should the worker be idle before the watchdog will unlock it? (minutes)"), this);
  label->setObjectName(QStringLiteral("label"));
  timeTillUnlock_ = new QSpinBox(this);
  timeTillUnlock_->setObjectName(QStringLiteral("timeTillUnlock"));
  // Set before the values, since the spin box clamps whatever it is given to this range: 200
  // minutes become 120. Zero is a valid choice.
  timeTillUnlock_->setRange(0, 120);
  timeTillUnlock_->setValue(30);
  formLayout_->addRow(label, timeTillUnlock_);
  auto* purgeLabel = new QLabel(tr("Purge Jobs when Locking?"), this);
  purgeLabel->setObjectName(QStringLiteral("label_2"));
  purgeOnLock_ = new QCheckBox(this);
  purgeOnLock_->setObjectName(QStringLiteral("purgeOnLock"));
  formLayout_->addRow(purgeLabel, purgeOnLock_);
  verticalLayout_->addLayout(formLayout_);
  buttonBox_ = new QDialogButtonBox(this);
  buttonBox_->setObjectName(QStringLiteral("buttonBox"));
  buttonBox_->setOrientation(Qt::Horizontal);
  buttonBox_->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  verticalLayout_->addWidget(buttonBox_);
  connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The sign of minutes decides for both fields. With (-1, true) the box stays at 30 and
  // unchecked, as purgeOnLock is then ignored. With (0, true) it shows 0 and checked, because zero
  // counts as a real setting.
  if (minutes >= 0) {
    timeTillUnlock_->setValue(minutes);
    purgeOnLock_->setChecked(purgeOnLock);
  }
}

int WindowsWatchdogLockWorkerDialog::getTimeToUnlock() const {
  // Lies between 0 and 120 through the range set in the constructor, even if the caller passed a
  // larger number.
  return timeTillUnlock_->value();
}

bool WindowsWatchdogLockWorkerDialog::getPurgeOnLock() const {
  return purgeOnLock_->isChecked();
}

}  // namespace ui::dialog
