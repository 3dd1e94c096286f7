/*
 * Checks the error dialog and its drag zone through their real widgets. An error object goes into
 * the dialog, and the tests read the resulting texts and buttons from child widgets found by
 * object name, so renaming a child breaks them. The log path comes from the configuration, so each
 * dialog test sets up a LogFile before it builds the dialog. Mail is checked through the recorded
 * mailto address. The last two tests use the drag zone alone and need no configuration.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrlQuery>

#include "ScopedConfigValue.h"
#include "UrlRecorder.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "exception/KilnUIError.h"
#include "ui/dialog/FatalErrorDialog.h"
#include "ui/widget/DragZoneWidget.h"
#include "version/Version.h"

namespace fatal_error_dialog_test {

using config::InternalConfigManager;
using ui::dialog::FatalErrorDialog;
using ui::widget::DragZoneWidget;

namespace constants = config::constants;

// Points the log path setting at a file of the test's own while alive.
class LogFile {
 public:
  // Remembers the configured path before replacing it. With exists false the setting still points
  // into the temporary folder, but no file is there. Opening for writing is enough to create an
  // empty file, which closes when the QFile goes out of scope.
  explicit LogFile(bool exists)
      : _saved(InternalConfigManager::config(constants::configInternalKilnUILogPath)),
        _path(_dir.filePath(QStringLiteral("kilnUI.log"))) {
    if (exists) {
      QFile file(_path);
      file.open(QIODevice::WriteOnly);
    }
    InternalConfigManager::setConfig(constants::configInternalKilnUILogPath, _path);
  }
  // The setting is restored first; the temporary folder is removed afterwards, when the members
  // are destroyed.
  ~LogFile() { InternalConfigManager::setConfig(constants::configInternalKilnUILogPath, _saved); }
  const QString& path() const { return _path; }

 private:
  // Must stay declared before _path, because members are initialised in this order and _path is
  // built from the folder's name.
  QTemporaryDir _dir;
  QString _saved;
  QString _path;
};

// The message contains a letter outside ASCII, so the detail and mail checks also notice broken
// text encoding. An empty further text stands for an error without additional information.
exception::KilnUIError error(bool fatal, const QString& further) {
  exception::KilnUIError e(QStringLiteral("Kein Speicher für Jobs"));
  e.setIsFatal(fatal);
  e.setFurtherInformation(further);
  return e;
}

// The version text writes what it learns into the supervisor information; each test puts it back.
class GuiFatalErrorDialog : public ::testing::Test {
  kilntest::ScopedConfigValue _supervisor{constants::configKilnSupervisorInformation,
                                          QVariantMap()};
};

// Searches all levels below the dialog, so moving a child to another layout does no harm. EXPECT
// is used because ASSERT cannot stand in a function that returns a value; the failure names the
// child.
template <typename T>
T* part(const QWidget& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

TEST_F(GuiFatalErrorDialog, FormHasItsNamesSizesAndTexts) {
  LogFile log(true);
  // The dialog is never shown here, so the sizes are those set at construction and not changed by
  // a window system.
  const FatalErrorDialog dialog(error(true, QString()));
  EXPECT_EQ(dialog.objectName(), QStringLiteral("FatalErrorDialog"));
  EXPECT_EQ(dialog.size(), QSize(888, 595));
  EXPECT_EQ(dialog.minimumSize(), QSize(500, 350));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("KilnUI: An error has occurred"));
  for (const char* name : {"gridLayout", "verticalLayout", "gridLayout_2", "verticalLayout_3"})
    EXPECT_NE(dialog.findChild<QLayout*>(QString::fromLatin1(name)), nullptr) << name;
  const auto* group = part<QGroupBox>(dialog, "groupBox");
  EXPECT_TRUE(group->isFlat());
  EXPECT_TRUE(group->title().isEmpty());
  EXPECT_EQ(group->minimumHeight(), 200);
  EXPECT_TRUE(part<QLabel>(dialog, "messageLabel")->wordWrap());
  EXPECT_TRUE(part<QTextBrowser>(dialog, "errorText")->isReadOnly());
  EXPECT_EQ(part<QLabel>(dialog, "logsDragLabel")->text(),
            QStringLiteral("Drag the log from the arrow below into an email to %1.")
                .arg(constants::supportEmailAddress));
  const auto* zone = part<DragZoneWidget>(dialog, "logsDragZone");
  EXPECT_EQ(zone->minimumSize(), QSize(50, 50));
  EXPECT_EQ(zone->maximumSize(), QSize(200, 200));
  EXPECT_FALSE(zone->pixmap().isNull());  // the image is in the resources
  const auto* email = part<QPushButton>(dialog, "emailButton");
  EXPECT_EQ(email->text(), QStringLiteral("Send Report as Email"));
  EXPECT_EQ(email->toolTip(), QStringLiteral("Drag these log files to the email."));
  EXPECT_FALSE(part<QDialogButtonBox>(dialog, "buttonBox")->centerButtons());
}

// The standard buttons are compared as a whole set, so an additional button would fail the test as
// well.
TEST_F(GuiFatalErrorDialog, FatalErrorSaysKilnClosesAndOffersOnlyAbort) {
  LogFile log(true);
  FatalErrorDialog dialog(error(true, QStringLiteral("disk full")));
  EXPECT_EQ(part<QLabel>(dialog, "messageLabel")->text(),
            QStringLiteral("An error has occurred in KilnUI.\n\nKiln will close immediately "
                           "instead of running in an inconsistent state.\n"));
  auto* buttons = part<QDialogButtonBox>(dialog, "buttonBox");
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Abort);
  // The message is indented by four blanks, and the further information follows after an empty
  // line under its own heading.
  const QString details = QStringLiteral(
                              "KilnUI %1 Error:\n    Kein Speicher für Jobs\n\n"
                              "Further information:\ndisk full")
                              .arg(version::versionString());
  EXPECT_EQ(dialog.details(), details);
  // Compared as plain text, so the browser must show the characters of the details without reading
  // them as markup.
  EXPECT_EQ(part<QTextBrowser>(dialog, "errorText")->toPlainText(), details);
  // open() returns at once, while exec() would wait for the user and the click below would never
  // be reached. Abort has the reject role in Qt, as does Close in the next test.
  dialog.open();
  buttons->button(QDialogButtonBox::Abort)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GuiFatalErrorDialog, OtherErrorSaysLessAndOffersClose) {
  LogFile log(false);
  FatalErrorDialog dialog(error(false, QString()));
  EXPECT_EQ(part<QLabel>(dialog, "messageLabel")->text(),
            QStringLiteral("An error has occurred in KilnUI."));
  auto* buttons = part<QDialogButtonBox>(dialog, "buttonBox");
  EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Close);
  // Without further text the heading has to go too, not just the lines below it.
  EXPECT_FALSE(dialog.details().contains(QStringLiteral("Further information")));
  // The log file is missing: nothing to drag.
  EXPECT_FALSE(part<DragZoneWidget>(dialog, "logsDragZone")->isEnabled());
  dialog.open();
  buttons->button(QDialogButtonBox::Close)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The report reaches the mail program whole, whatever the error text holds.
TEST_F(GuiFatalErrorDialog, EmailReportCarriesSubjectBodyAndLogRequest) {
  LogFile log(true);
  // Has to exist before the button is clicked, so that the address opened by the click ends up in
  // its list.
  kilntest::UrlRecorder mail(QStringLiteral("mailto"));
  // Each special character has a meaning in an address: & would begin another query item, # a
  // fragment, and %41 would decode to A. The plus sign and the line break must also survive the
  // encoding and decoding.
  FatalErrorDialog dialog(error(true, QStringLiteral("a&b=c #5 100%41 +x\nnext")));
  part<QPushButton>(dialog, "emailButton")->click();
  // Stops the test if no address was recorded, since first() needs a non-empty list.
  ASSERT_EQ(mail.urls.size(), 1);
  const QUrl url = mail.urls.first();
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(url.path(), constants::supportEmailAddress);
  const QUrlQuery query(url);
  // Exactly two items, subject and body, show that the & in the error text did not split the body.
  EXPECT_EQ(query.queryItems().size(), 2);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("KilnUI %1 Error:").arg(version::versionString()));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            dialog.details() +
                QStringLiteral("\n\n--- Please attach the log file %1\n\n").arg(log.path()));
  // The body was compared with details() itself, so this check is needed to show that details()
  // holds the error text unchanged.
  EXPECT_TRUE(dialog.details().endsWith(QStringLiteral("a&b=c #5 100%41 +x\nnext")));
  // Pressed again, the same report.
  part<QPushButton>(dialog, "emailButton")->click();
  ASSERT_EQ(mail.urls.size(), 2);
  EXPECT_EQ(mail.urls[1], url);
}

// Only the first name decides: an empty or missing first name disables the zone even when an
// existing file follows. A folder counts as existing.
TEST(GuiDragZoneWidget, EnabledOnlyWhileTheFirstFileExists) {
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("a.log"));
  // The temporary QFile closes at the end of the statement and leaves an empty file behind.
  QFile(existing).open(QIODevice::WriteOnly);
  DragZoneWidget zone;
  EXPECT_FALSE(zone.isEnabled());
  struct Case {
    const char* what;
    QStringList names;
    bool enabled;
  };
  const QList<Case> cases{
      {"existing file", {existing}, true},
      {"existing folder", {dir.path()}, true},
      {"empty list", {}, false},
      {"empty first name", {QString(), existing}, false},
      {"missing first file", {dir.filePath(QStringLiteral("none")), existing}, false},
  };
  for (const Case& c : cases) {
    // One zone serves all rows, so each call must also undo the earlier state: the empty list has
    // to disable what the folder row enabled.
    zone.setDragFilenames(c.names);
    EXPECT_EQ(zone.isEnabled(), c.enabled) << c.what;
    EXPECT_FALSE(zone.hasMouseTracking()) << c.what;
  }
}

TEST(GuiDragZoneWidget, PressOffersEveryNameInOrder) {
  QTemporaryDir dir;
  // The names are deliberately not in alphabetical order, so sorting them anywhere on the way
  // would fail the test.
  const QStringList names{dir.filePath(QStringLiteral("b.log")),
                          dir.filePath(QStringLiteral("a.log"))};
  for (const QString& name : names) QFile(name).open(QIODevice::WriteOnly);
  DragZoneWidget zone;
  zone.setDragFilenames(names);
  EXPECT_EQ(zone.dragUrls(),
            (QList<QUrl>{QUrl::fromLocalFile(names[0]), QUrl::fromLocalFile(names[1])}));
  // Connected before the press, because a spy records only signals sent after its creation.
  QSignalSpy dragging(&zone, &DragZoneWidget::dragging);
  zone.show();
  QTest::mousePress(&zone, Qt::RightButton);
  // One press sends one signal for each name. In the checks below the first index picks the signal
  // and the second its argument.
  ASSERT_EQ(dragging.size(), 2);
  EXPECT_EQ(dragging[0][0].toString(), names[0]);
  EXPECT_EQ(dragging[1][0].toString(), names[1]);
}

}  // namespace fatal_error_dialog_test
