// The database check dialog against small check scripts run by a real python3: output shown a
// paragraph per chunk as it arrives, the end of the run, and runs that do not end well.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <csignal>
#include <memory>

#include "ui/dialog/DatabaseAdminDialog.h"

namespace {

using ui::dialog::DatabaseAdminDialog;

// Prints its operation, then one chunk each time the test drops a file "go<n>" beside it; the
// last chunk holds two lines. Writes its process id first, to "pid".
const char* pacedScript = R"(import os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
open(os.path.join(here, "pid"), "w").write(str(os.getpid()))
def wait(name):
    deadline = time.time() + 60
    while not os.path.exists(os.path.join(here, name)) and time.time() < deadline:
        time.sleep(0.01)
print("checking " + sys.argv[1], flush=True)
wait("go1")
print("2 ghost jobs found", flush=True)
wait("go2")
print("removed 2\nall clean", flush=True)
)";

class GuiDatabaseAdminDialog : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(_folder.isValid()); }

  QString script(const QByteArray& text) {
    const QString path = _folder.filePath("checks.py");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  void go(const char* name) {
    QFile file(_folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  static QStringList paragraphs(const DatabaseAdminDialog& dialog) {
    QStringList texts;
    for (QTextBlock block = dialog.textBrowser()->document()->begin(); block.isValid();
         block = block.next())
      texts << block.text();
    return texts;
  }
  static bool closeUsable(const DatabaseAdminDialog& dialog) {
    return dialog.buttonBox()->isEnabled() &&
           dialog.buttonBox()->button(QDialogButtonBox::Close)->isEnabled();
  }
  static bool finished(const DatabaseAdminDialog& dialog) {
    return QTest::qWaitFor(
        [&dialog] { return dialog.titleLabel()->text() == QLatin1String("Finished checks"); },
        30000);
  }

  QTemporaryDir _folder;
};

TEST_F(GuiDatabaseAdminDialog, FormAsConstructed) {
  DatabaseAdminDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Database Admin");
  EXPECT_EQ(dialog.titleLabel()->text(), "Database Admin");
  EXPECT_EQ(dialog.titleLabel()->objectName(), "titleLabel");
  EXPECT_EQ(dialog.titleLabel()->maximumHeight(), 100);
  auto* frame = dialog.findChild<QFrame*>("detailsFrame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->frameShape(), QFrame::StyledPanel);
  EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
  auto* grid = frame->findChild<QGridLayout*>("gridLayout_2");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->spacing(), 0);
  EXPECT_EQ(grid->contentsMargins(), QMargins());
  EXPECT_EQ(dialog.textBrowser()->objectName(), "textBrowser");
  EXPECT_TRUE(dialog.textBrowser()->isReadOnly());
  EXPECT_EQ(dialog.buttonBox()->objectName(), "buttonBox");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Close);
  EXPECT_FALSE(dialog.buttonBox()->isEnabled());
  EXPECT_NE(dialog.findChild<QLayout*>("verticalLayout"), nullptr);
  EXPECT_TRUE(dialog.operationArgument().isEmpty());
}

TEST_F(GuiDatabaseAdminDialog, ChunksShowAsParagraphsAndCloseWaitsForTheEnd) {
  DatabaseAdminDialog dialog;
  dialog.setCommand("python3", script(pacedScript));
  dialog.setOperationArgument("ghost-jobs");
  dialog.show();
  EXPECT_EQ(dialog.titleLabel()->text(), "Running checks");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !dialog.textBrowser()->toPlainText().isEmpty(); }, 30000));
  EXPECT_EQ(paragraphs(dialog), QStringList({"checking ghost-jobs"})) << "the operation argument";
  EXPECT_FALSE(closeUsable(dialog));
  go("go1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return paragraphs(dialog).size() == 2; }, 30000));
  EXPECT_EQ(dialog.titleLabel()->text(), "Running checks");
  EXPECT_FALSE(closeUsable(dialog));
  go("go2");
  ASSERT_TRUE(finished(dialog));
  EXPECT_EQ(paragraphs(dialog),
            QStringList({"checking ghost-jobs", "2 ghost jobs found", "removed 2", "all clean"}));
  EXPECT_EQ(dialog.textBrowser()->toPlainText().count('\n'), 3) << "no empty paragraphs";
  EXPECT_TRUE(closeUsable(dialog));
  dialog.buttonBox()->button(QDialogButtonBox::Close)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(GuiDatabaseAdminDialog, RunsThatDoNotEndWellSaySoAndFinish) {
  struct Case {
    const char* name;
    const char* program;
    QByteArray script;  // null: no script at all
    QStringList shown;  // empty: the start error, checked by its beginning
  };
  const Case cases[] = {
      {"non-zero exit",
       "python3",
       "import sys\nprint('1 stuck job', flush=True)\nsys.stderr.write('boom')\nsys.exit(3)\n",
       {"1 stuck job", "The check script failed with exit code 3."}},
      {"clean exit, nothing printed", "python3", "pass\n", {""}},
      {"no such interpreter", "kiln-no-such-python3", "pass\n", {}},
      {"no such script", "python3", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseAdminDialog dialog;
    const QString missing = _folder.filePath("kiln-no-such-checks.py");
    dialog.setCommand(c.program, c.script.isNull() ? missing : script(c.script));
    dialog.setOperationArgument("all");
    dialog.show();
    ASSERT_TRUE(finished(dialog));
    EXPECT_TRUE(closeUsable(dialog));
    if (c.script.isNull()) {
      EXPECT_EQ(paragraphs(dialog), QStringList{"The check script " + missing + " does not exist."});
    } else if (c.shown.isEmpty()) {
      EXPECT_TRUE(
          dialog.textBrowser()->toPlainText().startsWith("Could not start kiln-no-such-python3: "))
          << dialog.textBrowser()->toPlainText().toStdString();
    } else {
      EXPECT_EQ(paragraphs(dialog), c.shown) << "standard error is not shown";
    }
  }
}

TEST_F(GuiDatabaseAdminDialog, DestroyingTheDialogEndsTheRunningScript) {
  auto dialog = std::make_unique<DatabaseAdminDialog>();
  dialog->setCommand("python3", script(pacedScript));
  dialog->setOperationArgument("all");
  dialog->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !paragraphs(*dialog).first().isEmpty(); }, 30000));
  QFile pidFile(_folder.filePath("pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pidFile.readAll().toInt();
  ASSERT_GT(pid, 0);
  dialog->reject();  // Escape while the script runs
  EXPECT_FALSE(dialog->isVisible());
  dialog.reset();
  EXPECT_NE(::kill(pid, 0), 0) << "the child is gone and reaped";
}

}  // namespace
