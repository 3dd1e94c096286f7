/*
 * Checks the path editor: which dialog its browse button opens, which control it shows, how values
 * are written and how linked editors follow each other. Editors are built from maps of
 * configuration keys, as an argument would supply them, and then driven by clicks or through
 * WidgetBuilder. A recording object replaces the real dialogs, so a click returns at once with a
 * prepared answer and leaves a record of the call. Those dialogs and the OS name are static state
 * shared by all editors, so they are set before a click and put back after each test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "EditorFixtures.h"
#include "RecordingPathDialogs.h"
#include "platform/SystemInfo.h"
#include "ui/WidgetBuilder.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"

namespace path_editor_test {

using kilntest::buildEditor;
using ui::WidgetBuilder;
using ui::widget::FileSystemBrowseWidget;

using RecordingDialogs = kilntest::RecordingPathDialogs;

class GuiPathEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // An existing folder and an existing file, so that the table can compare them with a path that
    // does not exist.
    ASSERT_TRUE(QDir(folder.path()).mkdir("shots"));
    QFile file(folder.filePath("scene.ma"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    FileSystemBrowseWidget::setDialogs(dialogs);
  }
  void TearDown() override {
    // Set on the class and not on an editor, so without this the next test would still open this
    // test's dialogs.
    FileSystemBrowseWidget::setDialogs(nullptr);
    platform::SystemInfo::setOs(QString());
  }

  // Sends a mouse press and release to the middle of the button, as a user would, without the
  // editor having to be shown.
  static void press(FileSystemBrowseWidget* editor) {
    QPushButton* button = editor->browseButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }

  QTemporaryDir folder;
  // Shared with the widget class, so the test can prepare answers and read the recorded calls
  // while the editors use the same object.
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

// The table fixes which key wins. "opttype" overrides the type, and an unknown value such as
// "folder" means a directory. "file_glob" turns a path into a file dialog only when "opttype" is
// absent; beside one it is ignored, even as a filter. The current path beats "start_dir", which
// beats the home folder, and an empty title counts as none.
TEST_F(GuiPathEditor, BrowseOpensTheDialogTheKeysAskFor) {
  const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  const QString shots = folder.filePath("shots");
  const QString scene = folder.filePath("scene.ma");
  // Its parent folder does not exist either, yet the dialog is expected to start there and not
  // fall back to home.
  const QString missing = folder.filePath("missing/file.exr");
  const struct {
    const char* what;
    QVariantMap config;
    QString current;
    const char* os;
    // The expected call. The filter stays empty for directory dialogs, which list no files to
    // choose from.
    QString kind, title, start, filter;
  } rows[] = {
      {"path", {{"type", "path"}}, {}, "", "directory", "Select Directory", home, {}},
      {"filename",
       {{"type", "filename"}},
       {},
       "",
       "file_open",
       "Select File",
       home,
       "All Files (*)"},
      {"combo_file",
       {{"type", "combo_file"}},
       {},
       "",
       "file_open",
       "Select File",
       home,
       "All Files (*)"},
      {"on Windows",
       {{"type", "filename"}},
       {},
       "Windows",
       "file_open",
       "Select File",
       home,
       "All Files (*.*)"},
      {"save with title",
       {{"type", "path"}, {"opttype", "file_save"}, {"window_title", "Write it"}},
       {},
       "",
       "file_save",
       "Write it",
       home,
       "All Files (*)"},
      {"save with empty title",
       {{"type", "path"}, {"opttype", "file_save"}, {"window_title", ""}},
       {},
       "",
       "file_save",
       "Save File",
       home,
       "All Files (*)"},
      {"glob alone",
       {{"type", "path"}, {"file_glob", "*.exr"}},
       {},
       "",
       "file_open",
       "Select File",
       home,
       "*.exr"},
      {"glob with opttype",
       {{"type", "path"}, {"file_glob", "*.exr"}, {"opttype", "file_open"}},
       {},
       "",
       "file_open",
       "Select File",
       home,
       "All Files (*)"},
      {"opttype directory",
       {{"type", "filename"}, {"opttype", "directory"}},
       {},
       "",
       "directory",
       "Select Directory",
       home,
       {}},
      {"opttype unknown",
       {{"type", "filename"}, {"opttype", "folder"}},
       {},
       "",
       "directory",
       "Select Directory",
       home,
       {}},
      {"start_dir",
       {{"type", "path"}, {"start_dir", "/srv/jobs"}},
       {},
       "",
       "directory",
       "Select Directory",
       "/srv/jobs",
       {}},
      {"current directory over start_dir",
       {{"type", "path"}, {"start_dir", "/srv/jobs"}},
       shots,
       "",
       "directory",
       "Select Directory",
       shots,
       {}},
      {"current file",
       {{"type", "filename"}, {"start_dir", "/srv/jobs"}},
       scene,
       "",
       "file_open",
       "Select File",
       scene,
       "All Files (*)"},
      {"current missing",
       {{"type", "filename"}},
       missing,
       "",
       "file_open",
       "Select File",
       missing,
       "All Files (*)"},
  };
  for (const auto& row : rows) {
    // Set for every row, so that the Windows row does not affect those after it.
    platform::SystemInfo::setOs(QString::fromLatin1(row.os));
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid throughout the call.
    auto editor = buildEditor<FileSystemBrowseWidget>(
        row.config.value("type").toString().toLatin1().constData(), row.config);
    ASSERT_TRUE(editor) << row.what;
    if (!row.current.isEmpty()) editor->setPath(row.current);
    // Cleared just before the click, so the single call counted below can come from nothing else.
    dialogs->calls.clear();
    press(editor.get());
    ASSERT_EQ(dialogs->calls.size(), 1) << row.what;
    const RecordingDialogs::Call& call = dialogs->calls.first();
    EXPECT_EQ(call.kind, row.kind) << row.what;
    EXPECT_EQ(call.title, row.title) << row.what;
    EXPECT_EQ(call.start, row.start) << row.what;
    EXPECT_EQ(call.filter, row.filter) << row.what;
    // The parent is the editor, not the button inside it.
    EXPECT_EQ(call.parent, editor.get()) << row.what;
  }
}

TEST_F(GuiPathEditor, KeysAreReadAgainAtEachPress) {
  auto argument =
      std::make_shared<plugin::Argument>("arg", "Test_arg", QVariantMap{{"type", "path"}});
  argument->configure();
  // Owns the container from here on and has to outlive the use of the editor pointer taken below.
  std::unique_ptr<QFrame> frame(argument->container());
  auto* editor = qobject_cast<FileSystemBrowseWidget*>(argument->widget());
  ASSERT_TRUE(editor);
  // Changed after the editor exists: the type alone would open a directory dialog, so "file_save"
  // in the record proves that the key is read at the click.
  argument->configure("opttype", "file_save");
  argument->configure("label", "Pick...");
  press(editor);
  ASSERT_EQ(dialogs->calls.size(), 1);
  EXPECT_EQ(dialogs->calls.first().kind, "file_save");
  EXPECT_EQ(editor->browseButton()->text(), "Pick...");

  // Without an argument there is nothing to ask.
  FileSystemBrowseWidget loose;
  press(&loose);
  // Still 1, the call from before: the click on the editor without an argument opened nothing.
  EXPECT_EQ(dialogs->calls.size(), 1);
}

TEST_F(GuiPathEditor, BrowsedPathsGoIntoTheEditor) {
  const QString shots = folder.filePath("shots");
  auto editor = buildEditor<FileSystemBrowseWidget>("combo_path", {{"type", "combo_path"}});
  ASSERT_TRUE(editor);
  QSignalSpy texts(editor.get(), &FileSystemBrowseWidget::textChanged);
  // One answer per click: the same folder twice, then an empty path, which is how a cancelled
  // dialog reports.
  dialogs->answers = {shots, shots, QString()};
  press(editor.get());
  press(editor.get());
  EXPECT_EQ(editor->pathCombo()->count(), 2);
  EXPECT_EQ(editor->pathCombo()->itemText(1), shots);
  EXPECT_EQ(editor->path().path(0), shots);
  EXPECT_GE(texts.count(), 1);
  // How often a chosen path is announced is left open above, so the count is noted here to show
  // that cancelling adds nothing.
  const int announced = texts.count();
  press(editor.get());  // cancelled: nothing changes
  EXPECT_EQ(editor->pathCombo()->count(), 2);
  EXPECT_EQ(texts.count(), announced);
  // The generic route, which picks the editor by type name and returns a variant, must give the
  // same path as asking the editor itself.
  EXPECT_EQ(WidgetBuilder::widgetValue(editor.get(), "combo_path").value<type::Path>().path(0),
            shots);
}

TEST_F(GuiPathEditor, KeysChooseTheControlAndItsPaths) {
  auto plain = buildEditor<FileSystemBrowseWidget>(
      "path", {{"type", "path"}, {"default", "/srv/a"}, {"label", "Find"}});
  // isHidden() is used because these editors are not shown: isVisible() would be false for both
  // controls, whereas isHidden() tells which one was explicitly hidden.
  EXPECT_FALSE(plain->pathText()->isHidden());
  EXPECT_TRUE(plain->pathCombo()->isHidden());
  EXPECT_EQ(plain->pathText()->text(), "/srv/a");
  EXPECT_EQ(plain->browseButton()->text(), "Find");
  EXPECT_EQ(WidgetBuilder::labelAlignment("path"), Qt::AlignVCenter);

  auto combo = buildEditor<FileSystemBrowseWidget>("combo_path", {{"type", "combo_path"}});
  EXPECT_TRUE(combo->multiPath());
  EXPECT_FALSE(combo->pathCombo()->isHidden());
  EXPECT_TRUE(combo->pathText()->isHidden());

  // "items" shows the drop-down on a plain type too; the default stays in the hidden field.
  auto items = buildEditor<FileSystemBrowseWidget>(
      "path",
      {{"type", "path"}, {"default", "/srv/d"}, {"items", QStringList{"/srv/x", "/srv/y"}}});
  EXPECT_TRUE(items->multiPath());
  EXPECT_EQ(items->pathCombo()->count(), 2);
  // path() reads the control on show, so the first item wins over the default that sits in the
  // hidden field.
  EXPECT_EQ(items->path().path(0), "/srv/x");
  EXPECT_EQ(items->pathText()->text(), "/srv/d");

  // New items reach the hidden drop-down of a single path and leave the shown text alone.
  WidgetBuilder::configureWidget("path", plain.get(), "items", QStringList{"/srv/p", "/srv/q"});
  // Items given after the build fill the drop-down but do not switch control, unlike items present
  // from the start, so path() still reads the text field.
  EXPECT_FALSE(plain->multiPath());
  EXPECT_EQ(plain->pathCombo()->count(), 2);
  EXPECT_EQ(plain->path().path(0), "/srv/a");
}

TEST_F(GuiPathEditor, WritesChangeOnlyAnotherPathAndStayQuiet) {
  auto editor =
      buildEditor<FileSystemBrowseWidget>("path", {{"type", "path"}, {"default", "/srv/a"}});
  QSignalSpy texts(editor.get(), &FileSystemBrowseWidget::textChanged);
  // The result tells whether anything changed: writing the path already there gives false.
  EXPECT_FALSE(WidgetBuilder::setValue("path", editor.get(), "/srv/a", true));
  EXPECT_TRUE(WidgetBuilder::setValue("path", editor.get(), "/srv/b", true));
  EXPECT_EQ(editor->path().path(0), "/srv/b");
  // Writes through WidgetBuilder are silent even when they change the path.
  EXPECT_EQ(texts.count(), 0);
  EXPECT_TRUE(WidgetBuilder::setValue("path", editor.get(), "/srv/c", false));
  // With false as the last argument the given path is not taken: the editor goes from "/srv/b" to
  // empty, not to "/srv/c", and that still counts as a change.
  EXPECT_EQ(editor->path().path(0), "");

  // Code that sets a path announces it once per control.
  editor->setPath(QStringLiteral("/srv/d"));
  // The count was 0 until now, so the two signals are those of setPath, one for the text field and
  // one for the drop-down. It also shows that the clearing write before it was silent.
  EXPECT_EQ(texts.count(), 2);
}

TEST_F(GuiPathEditor, LinkedPathsFollowEachOther) {
  kilntest::LinkedEditors paths({{"type", "path"}, {"default", "/srv/start"}});
  auto* own = paths.own<FileSystemBrowseWidget>();
  auto* other = paths.other<FileSystemBrowseWidget>();
  ASSERT_TRUE(own && other);
  // The linked editor takes over the default on being linked, before any edit.
  EXPECT_EQ(other->path().path(0), "/srv/start");
  // setText() emits the field's change signal just as typing does, so this goes through the link
  // as a user's edit would.
  other->pathText()->setText("/srv/typed");
  EXPECT_EQ(own->path().path(0), "/srv/typed");
  EXPECT_EQ(paths.argument->stringValue(), "/srv/typed");
  // Now the other way round. As the link works in both directions, a passed-on value must not come
  // back as a new change, or the two would go on updating each other.
  own->pathText()->setText("/srv/back");
  EXPECT_EQ(other->path().path(0), "/srv/back");
}

}  // namespace path_editor_test
