/*
 * Asks for a domain and a password and sends them to the farm for the login user. OK leads to
 * setPassword, which first checks that a key exists, then sends, and reports the outcome through
 * the current Prompter. A failure leaves the dialog open for another try, while success closes it.
 * Whichever way the dialog closes, hideEvent empties the password field.
 */
#include "ui/dialog/SetPasswordDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/dialog/Prompter.h"
#include "util/Strings.h"
#include "util/Username.h"
#include "zxadmin.h"
#include "zxsettings.h"

namespace ui::dialog {

namespace {

// The password as the library takes it, its buffers wiped when they go.
ZxString secretText(const QString& text) {
  QByteArray bytes = text.toUtf8();
  ZxString secret(bytes.constData(), static_cast<int>(bytes.size()));
  secret.secure(1);
  // The intermediate UTF-8 array is overwritten before it is freed. This must come after the
  // ZxString has been built from it.
  bytes.fill('\0');
  return secret;
}

}  // namespace

SetPasswordDialog::SetPasswordDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetPasswordDialog"));
  resize(291, 106);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setWindowTitle(tr("Set Windows Password"));
  verticalLayout_ = new QVBoxLayout(this);
  verticalLayout_->setObjectName(QStringLiteral("verticalLayout"));
  gridLayout_ = new QGridLayout;
  gridLayout_->setObjectName(QStringLiteral("gridLayout"));
  auto* domainLabel = new QLabel(tr("Domain"), this);
  domainLabel->setObjectName(QStringLiteral("label_2"));
  gridLayout_->addWidget(domainLabel, 0, 0);
  domainEdit_ = new QLineEdit(this);
  domainEdit_->setObjectName(QStringLiteral("domainEdit"));
  gridLayout_->addWidget(domainEdit_, 0, 1);
  auto* passwordLabel = new QLabel(tr("Password"), this);
  passwordLabel->setObjectName(QStringLiteral("label"));
  gridLayout_->addWidget(passwordLabel, 1, 0);
  passwordEdit_ = new QLineEdit(this);
  passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
  passwordEdit_->setEchoMode(QLineEdit::Password);
  passwordEdit_->setFrame(true);
  passwordEdit_->setClearButtonEnabled(true);
  gridLayout_->addWidget(passwordEdit_, 1, 1);
  verticalLayout_->addLayout(gridLayout_);
  horizontalLayout_ = new QHBoxLayout;
  horizontalLayout_->setObjectName(QStringLiteral("horizontalLayout_2"));
  // The expanding spacer takes up the spare width and so keeps both buttons at the right edge.
  horizontalLayout_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  cancelButton_ = new QPushButton(tr("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  horizontalLayout_->addWidget(cancelButton_);
  okButton_ = new QPushButton(tr("OK"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  horizontalLayout_->addWidget(okButton_);
  verticalLayout_->addLayout(horizontalLayout_);
  // Tab follows the reading order: domain, password, Cancel, OK.
  setTabOrder(domainEdit_, passwordEdit_);
  setTabOrder(passwordEdit_, cancelButton_);
  setTabOrder(cancelButton_, okButton_);
  connect(okButton_, &QPushButton::released, this, &SetPasswordDialog::setPassword);
  connect(cancelButton_, &QPushButton::released, this, &QDialog::close);

  const ZxString domain = zxcurrentdomain();
  // Proposes the current domain, which the user may overwrite; focus then goes to the password,
  // the one field still empty.
  domainEdit_->setText(QString::fromUtf8(domain.value(), domain.length()));
  passwordEdit_->setFocus();
}

void SetPasswordDialog::setPassword() {
  Prompter& prompter = Prompter::current();
  // Without a usable key the library would refuse too, but the user would be told the password
  // was wrong.
  if (zxencryptpassword(ZxString("key check")).length() == 0) {
    prompter.warning(this, tr("Set password"), tr("No password key is configured for this farm"));
    return;
  }
  // The user name comes from the login and cannot be edited in the dialog, while the domain is
  // sent as typed. The password is read from the field at this point and passed on as a temporary,
  // so no member keeps a second copy.
  const bool set =
      zxupdatepassword(util::toZxString(util::username()), util::toZxString(domainEdit_->text()),
                       secretText(passwordEdit_->text()));
  if (!set) {
    prompter.warning(this, tr("Invalid password"), tr("The domain or password is incorrect"));
    // Returns without closing, so both fields keep their text and can be corrected.
    return;
  }
  prompter.information(this, tr("Set password"), tr("Successfully set your Windows password"));
  // Reached after the message has been answered. Closing hides the dialog, and that clears the
  // password.
  close();
}

void SetPasswordDialog::hideEvent(QHideEvent* event) {
  // Done on hiding because OK, Cancel and the window's close button all pass through here. A
  // dialog object that is kept and shown again therefore starts with an empty password.
  passwordEdit_->clear();
  QDialog::hideEvent(event);
}

}  // namespace ui::dialog
