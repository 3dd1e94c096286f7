/*
 * Does its whole work in the constructor: it builds the shared form, pings, then hides either the
 * details frame or the failure label. On success the reply and the supervisor's name are parsed
 * together into a map, from which the value labels are filled. The accessors read the form's
 * widgets, so they are valid as soon as the constructor has returned.
 */
#include "ui/dialog/PingSupervisorDialog.h"

#include <QFrame>
#include <QLabel>

#include "config/Constants.h"
#include "ui/ScopedBusyCursor.h"
#include "ui/dialog/PingDetailsForm.h"
#include "util/SourcePath.h"
#include "util/Supervisor.h"
#include "zxquery.h"
#include "zxsettings.h"

namespace ui::dialog {

PingSupervisorDialog::PingSupervisorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PingSupervisorDialog"));
  resize(293, 144);
  setWindowTitle(tr("Kiln Supervisor"));
  form_ = std::make_unique<PingDetailsForm>(
      this, tr("FAILURE MESSAGE"),
      QList<PingDetailsForm::Row>{
          {QStringLiteral("label"), tr("Kiln Version"), QStringLiteral("versionLabel")},
          {QStringLiteral("label_5"), tr("Platform"), QStringLiteral("platformLabel")},
          {QStringLiteral("label_6"), tr("IP Address"), QStringLiteral("ipAddressLabel")},
          {QStringLiteral("label_7"), tr("MAC Address"), QStringLiteral("macAddressLabel")}},
      true);

  ScopedBusyCursor busy(util::sourcePath(__FILE__), __LINE__);
  ZxString reply;
  bool pinged = false;
  {
    // This request's own time-out: the process-wide one stays as other requests use it.
    ZxRequestTimeout timeout(config::constants::supervisorTimeoutShort);
    // The enclosing block ends the time-out object right after this call, so zxgetsupervisor below
    // runs without it.
    pinged = zxping(reply, nullptr);
  }
  if (!pinged) {
    form_->detailsFrame->hide();
    form_->failureLabel->setText(tr("Ping of supervisor failed."));
    return;
  }
  form_->failureLabel->hide();
  const ZxString supervisor = zxgetsupervisor();
  // A key absent from the map yields an empty string below, so its label stays blank rather than
  // failing.
  const QVariantMap map =
      util::pingStringToMap(QString::fromUtf8(supervisor.value(), supervisor.length()),
                            QString::fromUtf8(reply.value(), reply.length()));
  using namespace config::constants;
  // Both values go into one arg() call, so a "%2" inside the version text would not be replaced.
  // Version "7.0" and build "12" give "7.0 (build 12)".
  versionLabel()->setText(
      QStringLiteral("%1 (build %2)")
          .arg(map.value(supervisorVersion).toString(), map.value(supervisorBuild).toString()));
  platformLabel()->setText(map.value(supervisorOS).toString());
  ipAddressLabel()->setText(map.value(supervisorAddress).toString());
  macAddressLabel()->setText(map.value(supervisorMacAddress).toString());
}

// Defined here because unique_ptr needs the complete PingDetailsForm to delete it, and the header
// only declares that type.
PingSupervisorDialog::~PingSupervisorDialog() = default;

void PingSupervisorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  setFixedSize(size());
}

QLabel* PingSupervisorDialog::failureLabel() const {
  return form_->failureLabel;
}
QWidget* PingSupervisorDialog::detailsFrame() const {
  return form_->detailsFrame;
}
QLabel* PingSupervisorDialog::versionLabel() const {
  // The indexes in these four accessors follow the order of the rows passed in the constructor:
  // version, platform, IP, MAC. Reordering the rows means changing them too.
  return form_->values.at(0);
}
QLabel* PingSupervisorDialog::platformLabel() const {
  return form_->values.at(1);
}
QLabel* PingSupervisorDialog::ipAddressLabel() const {
  return form_->values.at(2);
}
QLabel* PingSupervisorDialog::macAddressLabel() const {
  return form_->values.at(3);
}

}  // namespace ui::dialog
