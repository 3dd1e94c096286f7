/*
 * Pings the local worker from the constructor and splits its reply into words at blanks. The form
 * then shows either the failure text or the details frame, the other one being hidden. Later calls
 * only read the labels or fix the window's size.
 */
#include "ui/dialog/PingWorkerDialog.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>

#include "config/Constants.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/PingDetailsForm.h"
#include "util/SourcePath.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace ui::dialog {

PingWorkerDialog::PingWorkerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PingWorkerDialog"));
  resize(234, 114);
  setWindowTitle(tr("Kiln Worker"));
  form_ = std::make_unique<PingDetailsForm>(
      this, tr("FAILURE"),
      QList<PingDetailsForm::Row>{
          {QStringLiteral("label"), tr("Kiln Version"), QStringLiteral("versionLabel")},
          {QStringLiteral("label_2"), tr("Platform"), QStringLiteral("platformLabel")}},
      false);

  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  ZxString reply;
  bool pinged = false;
  {
    // This request's own time-out: the process-wide one stays as other requests use it.
    ZxRequestTimeout timeout(config::constants::supervisorTimeoutShort);
    pinged = zxworkerping(ZxString("localhost"), reply);
  }
  if (!pinged) {
    form_->detailsFrame->hide();
    form_->failureLabel->setText(tr("Ping of local worker failed."));
    return;
  }
  form_->failureLabel->hide();
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = QString::fromUtf8(reply.value(), reply.length()).split(blanks);
  // Word 4 is the highest one read, so five are needed; with fewer, both values stay empty. The
  // reply "a b 1.0 77 linux" shows "1.0 (build 77)" and "linux".
  if (words.size() < 5) return;
  versionLabel()->setText(QStringLiteral("%1 (build %2)").arg(words.at(2), words.at(3)));
  platformLabel()->setText(words.at(4));
}

// The form's type is complete here but not in the header, and unique_ptr needs it complete to
// delete the form.
PingWorkerDialog::~PingWorkerDialog() = default;

void PingWorkerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  setFixedSize(size());
}

QLabel* PingWorkerDialog::failureLabel() const {
  return form_->failureLabel;
}
QWidget* PingWorkerDialog::detailsFrame() const {
  return form_->detailsFrame;
}
QLabel* PingWorkerDialog::versionLabel() const {
  // Indexes 0 and 1 match the order of the two rows given to the form in the constructor.
  return form_->values.at(0);
}
QLabel* PingWorkerDialog::platformLabel() const {
  return form_->values.at(1);
}

}  // namespace ui::dialog
