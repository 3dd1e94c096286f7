// The password dialog against the simulated farm's password store: what reaches the farm, what
// the user is told, and that the password is kept nowhere.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FakePrompter.h"
#include "KilnFarmTest.h"
#include "RecordingLogger.h"
#include "TestPasswordKey.h"
#include "ZxClient.h"
#include "ZxRsaPublicKey.h"
#include "ZxSupervisorStandIn.h"
#include "ui/dialog/SetPasswordDialog.h"
#include "util/Username.h"
#include "zxsettings.h"

namespace set_password_dialog_test {

using ui::dialog::SetPasswordDialog;

// The last character takes two bytes in UTF-8, so the digest check below also depends on the
// encoding the password is sent in.
const QString kPassword = QString::fromUtf8("s3cret \xc3\xa9");

class GuiSetPasswordDialog : public kilntest::FarmTest {
 protected:
  // Both ends need a key before a dialog is submitted: the farm loads the key file, the client
  // library gets a modulus and exponent. The base SetUp comes first because it provides the farm
  // used here.
  void SetUp() override {
    FarmTest::SetUp();
    std::string error;
    ASSERT_TRUE(farm->loadPasswordKey(farmtest::passwordKeyFile(), error)) << error;
    ZxRsaPublicKey::passwordkey(ZxString(farmtest::passwordKeyValue("modulus").c_str()),
                                ZxString(farmtest::passwordKeyValue("exponent").c_str()));
  }
  void TearDown() override {
    // The library's key is static state that outlives the fixture, so it is emptied here and a
    // later test does not start with it.
    ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
    FarmTest::TearDown();
  }

  // Types the domain and password and presses OK, as a user does.
  static void submit(SetPasswordDialog& dialog, const QString& domain) {
    dialog.domainEdit()->setText(domain);
    dialog.passwordEdit()->setText(kPassword);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  }

  // Declared before scoped, so it is built first and destroyed last: the scoped prompter refers to
  // it for its whole life.
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

TEST_F(GuiSetPasswordDialog, FormAsTheUserSeesIt) {
  SetPasswordDialog dialog;
  EXPECT_EQ(dialog.objectName(), "SetPasswordDialog");
  EXPECT_EQ(dialog.windowTitle(), "Set Windows Password");
  const ZxString domain = zxcurrentdomain();
  EXPECT_EQ(dialog.domainEdit()->text(), QString::fromUtf8(domain.value(), domain.length()));
  EXPECT_FALSE(dialog.domainEdit()->text().isEmpty()) << "\".\" when none is configured";
  EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.passwordEdit()->isClearButtonEnabled());
  EXPECT_EQ(dialog.okButton()->text(), "OK");
  EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
  // Tab order: the focusable widgets of the chain from the domain on.
  QList<QWidget*> order{dialog.domainEdit()};
  // The focus chain is a ring that also holds widgets Tab does not stop at, which are passed over.
  // With fewer than four tab stops the walk would come round to the domain again and the
  // comparison would fail.
  for (QWidget* w = dialog.domainEdit()->nextInFocusChain(); order.size() < 4;
       w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order << w;
  EXPECT_EQ(order, QList<QWidget*>({dialog.domainEdit(), dialog.passwordEdit(),
                                    dialog.cancelButton(), dialog.okButton()}));
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // The cursor starts in the password field although the domain comes first in the tab order.
  EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit())
      << (dialog.focusWidget() ? dialog.focusWidget()->objectName().toStdString() : "none");
  // Something is typed first so that the empty field after Cancel proves it was cleared, not that
  // it never held text.
  QTest::keyClicks(dialog.passwordEdit(), "typed");
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty()) << "emptied when it closes";
  EXPECT_TRUE(farm->passwords().empty());
}

TEST_F(GuiSetPasswordDialog, PasswordReachesTheFarmAndNothingKeepsIt) {
  // Starts before the dialog exists and takes every listed severity, so a password logged at a low
  // level would show up too.
  kilntest::RecordingLog log({"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL", "FATAL"});
  SetPasswordDialog dialog;
  dialog.show();
  submit(dialog, "STUDIO");
  // The fake prompter answers at once, so the whole exchange is over when the click in submit()
  // returns and the results can be checked directly.
  EXPECT_EQ(prompter.asked,
            QStringList({"information|Set password|Successfully set your Windows password"}));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
  const std::vector<farmsim::PasswordRecord> kept = farm->passwords();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(QString::fromStdString(kept[0].user), util::username());
  EXPECT_EQ(kept[0].domain, "STUDIO");
  // The record is compared by digest, so a password changed or re-encoded on its way to the farm
  // would fail here.
  EXPECT_EQ(kept[0].sha256, farmtest::kSecretDigest);

  // The search uses the plain ASCII part of the password, so a leaked copy is found whichever way
  // its last character was encoded.
  for (const QString& line : log->messages())
    EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();
  QDirIterator files(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // A file that cannot be opened ends the test, as it would otherwise pass for one without the
    // password.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret")) << file.fileName().toStdString();
  }
}

TEST_F(GuiSetPasswordDialog, RefusedPasswordWarnsAndKeepsTheFields) {
  // Both reply values lead to the same warning. The record of prompts is cleared and a new dialog
  // built for each, so the second pass cannot succeed on what the first one left.
  for (int tag : {3, 4}) {
    farm->passwordReply(tag);
    prompter.asked.clear();
    SetPasswordDialog dialog;
    dialog.show();
    submit(dialog, "STUDIO");
    EXPECT_EQ(prompter.asked,
              QStringList({"warning|Invalid password|The domain or password is incorrect"}))
        << tag;
    // After a refusal the dialog stays open with both fields filled, unlike after a success, which
    // closes it and empties the password.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.domainEdit()->text(), "STUDIO");
    EXPECT_EQ(dialog.passwordEdit()->text(), kPassword);
    dialog.close();
  }
  EXPECT_TRUE(farm->passwords().empty());
}

TEST_F(GuiSetPasswordDialog, EmptyDomainIsSentAsTheCurrentOne) {
  SetPasswordDialog dialog;
  dialog.show();
  submit(dialog, "");
  const std::vector<farmsim::PasswordRecord> kept = farm->passwords();
  ASSERT_EQ(kept.size(), 1u);
  // The library puts the current domain in.
  const ZxString domain = ZxClient::currentdomain();
  EXPECT_EQ(kept[0].domain, std::string(domain.value(), domain.length()));
}

TEST_F(GuiSetPasswordDialog, WithoutAKeyNothingIsSentAndTheUserIsToldWhy) {
  // Takes back the key that SetUp gave the library; the farm's own key stays loaded.
  ZxRsaPublicKey::passwordkey(ZxString(), ZxString());
  zxtest::SupervisorStandIn supervisor;
  ASSERT_TRUE(supervisor.ok());
  zxseam::setPorts(supervisor.port(), 0, 0);
  SetPasswordDialog dialog;
  dialog.show();
  submit(dialog, "STUDIO");
  EXPECT_EQ(prompter.asked,
            QStringList({"warning|Set password|No password key is configured for this farm"}));
  EXPECT_TRUE(dialog.isVisible());
  // The zero count backs up the warning: the missing key stops the attempt before such a message
  // goes out.
  EXPECT_EQ(supervisor.count(1011, false), 0);
  dialog.close();
}

}  // namespace set_password_dialog_test
