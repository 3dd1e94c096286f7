// The content of a panel plug-in: built from the editor's text by the real interpreter, shown
// offscreen, rebuilt after edits, saved, and offered to pipeline developers only.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "FakePrompter.h"
#include "ReadOnlyPath.h"
#include "RecordingLogger.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "ui/ThemeManager.h"
#include "ui/widget/CodeEditor.h"
#include "ui/widget/PanelPluginWidget.h"
#include "util/Username.h"
#include "util/python/PythonQt.h"

namespace panel_plugin_widget_test {

using ui::widget::PanelPluginWidget;

// A panel whose layout holds one label with the text given.
QString panelCode(const QString& label, const QString& extra = QString()) {
  return QStringLiteral(
             "from PythonQt import QtGui\n"
             "class UserUIPlugin:\n"
             "    name = 'Probe'\n"
             "    type = 'panel'\n"
             "    def build_layout(self):\n"
             "%2"
             "        layout = QtGui.QVBoxLayout()\n"
             "        layout.addWidget(QtGui.QLabel('%1'))\n"
             "        return layout\n")
      .arg(label, extra);
}

// Accepts a null content and returns an empty list, so a failed build shows up as a failed
// comparison and not as a crash. The search covers nested children too.
QStringList labels(const QWidget* content) {
  QStringList texts;
  if (!content) return texts;
  for (const QLabel* label : content->findChildren<QLabel*>()) texts.append(label->text());
  return texts;
}

// Gives each test a temporary folder of its own, so saving and locking files cannot affect another
// test.
class GuiPanelPluginWidget : public testing::Test {
 protected:
  // The file is flushed and closed when the local QFile goes out of scope, so the returned path
  // can be read at once.
  QString write(const QString& code, const QString& name = QStringLiteral("probe.py")) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(code.toUtf8());
    return path;
  }
  // A file that cannot be opened reads as empty, so the callers compare with content known not to
  // be empty.
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Restarts the timer at zero to avoid waiting the two seconds, then handles events until it has
  // fired. It returns only because the timer is single-shot; a repeating one would stay active and
  // loop forever. start(0) also overwrites the interval, so check that beforehand.
  static void fire(QTimer* timer) {
    timer->start(0);
    while (timer->isActive()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  QTemporaryDir folder;
};

TEST_F(GuiPanelPluginWidget, ShowsTheLayoutAndKeepsOneContentOverManyBuilds) {
  PanelPluginWidget widget(write(panelCode("hello")));
  widget.show();
  ASSERT_TRUE(widget.content());
  EXPECT_EQ(labels(widget.content()), QStringList{"hello"});
  EXPECT_TRUE(widget.content()->isVisible());
  EXPECT_FALSE(widget.findChild<QWidget*>("pluginWidget")) << "the placeholder goes at once";

  // A QPointer turns null when its object is deleted, so it can be tested later without touching
  // freed memory.
  const QPointer<QWidget> first = widget.content();
  for (int i = 0; i < 100; ++i) {
    widget.buildUI();
    PythonQtObjectPtr main = PythonQt::self()->getMainModule();
    // Collecting after each build lets Python destroy whatever it still owns. The label left at
    // the end must therefore be held by the widget and not by a Python reference.
    main.evalScript("import gc; gc.collect()");
  }
  EXPECT_FALSE(first) << "each build deletes the content before";
  // The test runs no event loop between the builds, so contents merely queued for deletion would
  // be counted here.
  EXPECT_EQ(widget.findChildren<QWidget*>("panelContent").size(), 1);
  qsizetype hellos = 0;
  // The comparison adds 1 for a match and 0 otherwise. Searching the whole widget, not just its
  // content, finds labels left behind elsewhere.
  for (const QLabel* label : widget.findChildren<QLabel*>()) hellos += label->text() == "hello";
  EXPECT_EQ(hellos, 1) << "the labels of earlier builds are gone";
  EXPECT_EQ(labels(widget.content()), QStringList{"hello"});
}

TEST_F(GuiPanelPluginWidget, ABuildWithoutALayoutLeavesThePanelEmpty) {
  const struct {
    const char* what;
    const char* buildLayout;
  } cases[] = {
      {"raises", "        raise RuntimeError('broken')\n"},
      {"returns None", "        return None\n"},
      {"returns a text", "        return 'layout'\n"},
  };
  for (const auto& c : cases) {
    // A good build first, so that a stale layout could be picked up.
    PanelPluginWidget widget(write(panelCode("good")));
    ASSERT_TRUE(widget.content()) << c.what;
    // The failing line goes in directly after the def line, so the rest of the method, which would
    // build a valid layout, is not reached.
    QString broken = panelCode("bad");
    broken.replace("    def build_layout(self):\n",
                   QStringLiteral("    def build_layout(self):\n") + c.buildLayout);
    widget.editor()->setPlainText(broken);
    // Builds directly instead of waiting for the timer that the edit has started.
    widget.buildUI();
    // The earlier good content has to go as well: the panel ends up with none, not with the last
    // one that worked.
    EXPECT_FALSE(widget.content()) << c.what;
    EXPECT_TRUE(widget.findChildren<QWidget*>("panelContent").isEmpty()) << c.what;
    EXPECT_TRUE(widget.errorText()->toPlainText().isEmpty()) << c.what << ": no message";
  }
}

TEST_F(GuiPanelPluginWidget, AnEditRebuildsTwoSecondsLaterWithoutTouchingTheFile) {
  const QString path = write(panelCode("before"));
  const QByteArray original = read(path);
  PanelPluginWidget widget(path);
  QTimer* timer = widget.rebuildTimer();
  EXPECT_FALSE(timer->isActive());

  widget.editor()->setPlainText(panelCode("after"));
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(timer->isSingleShot());
  EXPECT_EQ(timer->interval(), 2000);
  // The edit has only started the timer, so the panel still shows the first build.
  EXPECT_EQ(labels(widget.content()), QStringList{"before"}) << "nothing before the timer";
  fire(timer);
  EXPECT_EQ(labels(widget.content()), QStringList{"after"});
  // The rebuild takes its code from the editor, so the file keeps its bytes until the user saves.
  EXPECT_EQ(read(path), original);

  // A theme change restarts it too.
  emit ui::ThemeManager::self()->themeChanged();
  // fire() returned with the timer stopped, so it can be active here only because of the theme
  // signal.
  EXPECT_TRUE(timer->isActive());
}

// Colouring can reach a document's listeners as equal numbers of characters removed and added.
// Replacing 'x' by 'y' looks the same, three out and three in, so lengths alone cannot tell an
// edit from a recolouring.
TEST_F(GuiPanelPluginWidget, ColouringIsNoEditButAnEditOfTheSameLengthIs) {
  PanelPluginWidget widget(write(panelCode("x")));
  QTimer* timer = widget.rebuildTimer();
  // The rules are delivered through the event loop, so the test has to let it run until they are
  // there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.editor()->highlighter()->rules().isEmpty(); }));
  EXPECT_FALSE(timer->isActive()) << "the rules from the pool only colour the text";
  widget.editor()->highlighter()->rehighlight();
  EXPECT_FALSE(timer->isActive());

  QTextCursor label = widget.editor()->document()->find("'x'");
  ASSERT_FALSE(label.isNull());
  // find() leaves the match selected, so inserting replaces the three characters instead of adding
  // to them.
  label.insertText("'y'");
  EXPECT_TRUE(timer->isActive());
  fire(timer);
  EXPECT_EQ(labels(widget.content()), QStringList{"y"});
}

TEST_F(GuiPanelPluginWidget, EachPrintedLineShowsOnceHoweverOftenItRebuilds) {
  PanelPluginWidget widget(write(panelCode("x", "        print('built')\n")));
  // With the build done on construction this makes four builds, yet the output holds one line: a
  // rebuild replaces the earlier output instead of adding to it.
  for (int i = 0; i < 3; ++i) widget.buildUI();
  EXPECT_EQ(widget.outputText()->toPlainText(), "built\n");
}

TEST_F(GuiPanelPluginWidget, EditingIsForPipelineDevelopersAndSavingForWritableFiles) {
  const QString path = write(panelCode("x"));
  const struct {
    const char* what;
    QStringList developers;
    bool edits;
  } cases[] = {
      {"listed", {"someone", util::username()}, true},
      {"not listed", {"someone"}, false},
      {"case differs", {util::username().toUpper() + "X"}, false},
  };
  for (const auto& c : cases) {
    // Set before the widget is made, and scoped to the loop body so that one case's list does not
    // carry over into the next.
    kilntest::ScopedConfigValue developers(config::constants::configPipelineDevelopers,
                                           c.developers);
    PanelPluginWidget widget(path);
    // isVisible() is false for any child of a window that is not shown, so the checks below would
    // mean nothing without this.
    widget.show();
    EXPECT_EQ(widget.editButton()->isVisible(), c.edits) << c.what;
    EXPECT_FALSE(widget.ideFrame()->isVisible()) << c.what;
    EXPECT_FALSE(widget.saveButton()->isVisible()) << c.what;
  }

  kilntest::ScopedConfigValue developers(config::constants::configPipelineDevelopers,
                                         QStringList{util::username()});
  PanelPluginWidget writable(path);
  writable.show();
  writable.editButton()->setChecked(true);
  EXPECT_TRUE(writable.ideFrame()->isVisible());
  EXPECT_TRUE(writable.saveButton()->isVisible());
  EXPECT_TRUE(writable.saveButton()->isEnabled());
  writable.editButton()->setChecked(false);
  EXPECT_FALSE(writable.saveButton()->isVisible());

  // Locking may have no effect, for example for a user whom file modes do not bind. The test is
  // then skipped, after the writable half has already run.
  kilntest::ReadOnlyPath locked(path);
  if (!locked.held()) GTEST_SKIP() << "the file cannot be made read-only here";
  // A new widget is made after the lock so that it meets the file in its read-only state.
  PanelPluginWidget readOnly(path);
  readOnly.show();
  readOnly.editButton()->setChecked(true);
  EXPECT_TRUE(readOnly.saveButton()->isVisible());
  EXPECT_FALSE(readOnly.saveButton()->isEnabled());
}

TEST_F(GuiPanelPluginWidget, SavingWritesTheEditorsTextExactlyAndKeepsTheMode) {
  const QString path = write(panelCode("x"));
  // 0640 is unlike the mode a new file usually gets, so a save that replaced the file without
  // copying its mode would be noticed.
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
  PanelPluginWidget widget(path);
  // Covers text that is easily altered on the way: characters outside ASCII, which must be written
  // as UTF-8, and a last line without a newline, which must not gain one.
  const QString edited = panelCode("Grüße, 東京 — ✓") + "# no newline at the end";
  widget.editor()->setPlainText(edited);
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  widget.saveButton()->click();
  EXPECT_EQ(read(path), edited.toUtf8());
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(prompter.asked.isEmpty());
  // Loading gives the same text back.
  PanelPluginWidget again(path);
  EXPECT_EQ(again.editor()->toPlainText(), edited);
  EXPECT_EQ(labels(again.content()), QStringList{"Grüße, 東京 — ✓"});
}

// A writable panel file in a folder the user cannot write: no file can be made beside it, so
// the file itself is written.
TEST_F(GuiPanelPluginWidget, AFolderThatTakesNoNewFileHasTheFileWrittenInPlace) {
  const QString path = write(panelCode("x"));
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
  PanelPluginWidget widget(path);
  const QString edited = panelCode("saved in place");
  widget.editor()->setPlainText(edited);
  // Locked only now, because the file had to be created in this folder first.
  kilntest::ReadOnlyPath locked(folder.path());
  if (!locked.held()) GTEST_SKIP() << "the folder cannot be made read-only here";
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  widget.saveButton()->click();
  EXPECT_EQ(read(path), edited.toUtf8());
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
  // Hidden entries are listed too, so a leftover temporary file would show up beside the panel
  // file.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"probe.py"});
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(GuiPanelPluginWidget, AFailedSaveIsShownAndLeavesTheFile) {
  const QString path = write(panelCode("x"));
  const QByteArray original = read(path);
  PanelPluginWidget widget(path);
  widget.editor()->setPlainText("lost");
  // Both locks are needed. With the folder alone locked the save writes the file in place, as the
  // test before shows; with the file alone locked it could still be replaced by a new one made
  // beside it.
  kilntest::ReadOnlyPath lockedFolder(folder.path());
  kilntest::ReadOnlyPath lockedFile(path);
  if (!lockedFolder.held() || !lockedFile.held())
    GTEST_SKIP() << "the folder or file cannot be made read-only here";
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped(prompter);
  widget.saveButton()->click();
  EXPECT_EQ(read(path), original);
  // Asserted before the entry is read by index. An entry holds the kind, title and text of a
  // message, joined by bars.
  ASSERT_EQ(prompter.asked.size(), 1);
  EXPECT_TRUE(prompter.asked[0].startsWith("warning|Save Panel|"))
      << prompter.asked[0].toStdString();
  EXPECT_TRUE(prompter.asked[0].contains(path));
}

TEST_F(GuiPanelPluginWidget, TheRulesArriveFromThePoolUnlessTheWidgetHasGone) {
  const QString path = write(panelCode("x"));
  auto gone = std::make_unique<PanelPluginWidget>(path);
  PanelPluginWidget kept(path);
  // Destroyed before the event loop runs again, so rules computed for it have no widget to go to
  // and must be dropped without harm. The other editor still has to receive its own.
  gone.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return kept.editor()->highlighter()->rules().size() == 13; }));
  EXPECT_EQ(kept.editor()->design().editorBackground, QColor(Qt::black));
  EXPECT_EQ(kept.editor()->styleSheet(), "color: #DDDDDD; background-color: #111111;");
}

// The panel stays empty and silent, but the author finds the failure in the log: at WARNING,
// with the file and the traceback, once however often the same failure is rebuilt.
TEST_F(GuiPanelPluginWidget, AFailingBuildLayoutGoesToTheLogOnceWithItsTraceback) {
  // Must be in place before the widget is made, since the constructor's build already logs the
  // failure.
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  QString broken = panelCode("bad");
  broken.replace("    def build_layout(self):\n",
                 "    def build_layout(self):\n        return self.missing_part\n");
  const QString path = write(broken);
  PanelPluginWidget widget(path);
  // Together with the build in the constructor this is the third failure in a row, and still one
  // message is expected.
  widget.buildUI();
  widget.buildUI();
  EXPECT_FALSE(widget.content());
  EXPECT_TRUE(widget.errorText()->toPlainText().isEmpty());
  QStringList messages = log->messages();
  ASSERT_EQ(messages.size(), 1) << messages.join("\n---\n").toStdString();
  const QString& message = messages.first();
  EXPECT_TRUE(
      message.startsWith(QStringLiteral("Panel plugin %1: build_layout failed\n").arg(path)))
      << message.toStdString();
  // The traceback names the panel's real path although the code came from the editor, so the
  // author can go straight to the line.
  EXPECT_TRUE(message.contains(QStringLiteral("File \"%1\", line 6, in build_layout").arg(path)))
      << message.toStdString();
  EXPECT_TRUE(
      message.endsWith("AttributeError: 'UserUIPlugin' object has no attribute 'missing_part'"))
      << message.toStdString();

  // A good build in between: the same failure again is news.
  widget.editor()->setPlainText(panelCode("good"));
  widget.buildUI();
  EXPECT_TRUE(widget.content());
  widget.editor()->setPlainText(broken);
  widget.buildUI();
  messages = log->messages();
  // The good build made the widget forget the failure it had reported, so the same text is logged
  // a second time: one message before it and one after.
  EXPECT_EQ(messages.size(), 2);
  for (const auto& line : log->lines()) EXPECT_EQ(line.level, config::constants::logLevelWarning);
}

}  // namespace panel_plugin_widget_test
