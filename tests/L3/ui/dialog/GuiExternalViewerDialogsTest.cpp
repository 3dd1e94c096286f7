// The external viewer dialogs: the list with its ticks, adding, editing and removing viewers,
// and the edit dialog's variable menu, executable field and refusal of the stored separator.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ModalAnswers.h"
#include "RecordingPathDialogs.h"
#include "platform/SystemInfo.h"
#include "ui/dialog/AddExternalViewerDialog.h"
#include "ui/dialog/ConfigureExternalViewersDialog.h"
#include "ui/widget/FileSystemBrowseWidget.h"

namespace external_viewer_dialogs_test {

using kilntest::ModalAnswers;
using type::ExternalViewer;
using ui::dialog::AddExternalViewerDialog;
using ui::dialog::ConfigureExternalViewersDialog;
using Viewers = QMap<QString, ExternalViewer>;

// Drives the external viewer list and its edit dialog through their widgets, then compares the
// table rows and the returned map with what was entered. Viewers live in a map keyed by name, so
// table rows follow name order and row numbers in the tests are positions in that order. The edit
// dialog is answered by a step that is handed to ModalAnswers before the click or signal that
// opens it. Results are read in two ways, as row texts and through externalViewers(), because a
// tick changed in the table must also reach the map.
Viewers viewers(std::initializer_list<std::pair<const char*, bool>> named) {
  Viewers map;
  for (const auto& [name, enabled] : named) {
    const QString text = QString::fromLatin1(name);
    // Executable and arguments are derived from the name, so values mixed up between two viewers
    // show in a comparison: "rv" gives "/bin/rv" and "{FRAME_PATH} rv". A name given twice keeps
    // the later entry.
    map.insert(text, ExternalViewer(text, "/bin/" + text, "{FRAME_PATH} " + text, enabled));
  }
  return map;
}

// The rows as "name" or "name*" when ticked.
QStringList rows(const ConfigureExternalViewersDialog& dialog) {
  QStringList shown;
  for (int row = 0; row < dialog.table()->rowCount(); ++row) {
    const auto* tick = qobject_cast<QCheckBox*>(dialog.table()->cellWidget(row, 0));
    const auto* label = qobject_cast<QLabel*>(dialog.table()->cellWidget(row, 1));
    // A missing label reads as "?" and a missing check box as unticked, so a wrong cell widget
    // makes the comparison fail instead of dereferencing null.
    shown << (label ? label->text() : "?") + (tick && tick->isChecked() ? "*" : "");
  }
  return shown;
}

// Null when the row does not exist or its first cell holds something else; callers dereference the
// result at once, so they must pass an existing row.
QCheckBox* tick(const ConfigureExternalViewersDialog& dialog, int row) {
  return qobject_cast<QCheckBox*>(dialog.table()->cellWidget(row, 0));
}

// Fills the edit dialog and presses OK, or cancels it; records what it showed.
ModalAnswers::Step edit(const QString& name, const QString& executable, const QString& template_,
                        bool ok, QStringList* shown = nullptr) {
  // Captures by value because the step runs after this function has returned. For the shown list
  // that copies just the pointer, so the list must outlive the step.
  return [=](QWidget* widget) {
    auto* dialog = qobject_cast<AddExternalViewerDialog*>(widget);
    if (!dialog) return ModalAnswers::reject(widget);
    // Has to come before the setters below, which overwrite the values the dialog was opened with.
    if (shown) *shown << dialog->name() << dialog->executable() << dialog->commandLine();
    dialog->nameEdit()->setText(name);
    dialog->executableEdit()->setText(executable);
    dialog->commandLineText()->setPlainText(template_);
    ok ? dialog->accept() : dialog->reject();
  };
}

// Where Tab moves the focus from the widget: the next widget of the chain that takes it.
QWidget* nextTabStop(QWidget* widget) {
  // The focus chain is a ring, so coming back to the starting widget means that no other one
  // qualifies, and the result is null.
  for (QWidget* next = widget->nextInFocusChain(); next != widget;
       next = next->nextInFocusChain()) {
    // Focus policies are bit sets: StrongFocus contains the Tab bit and passes, ClickFocus lacks
    // it and is skipped. Visibility is not asked for, since the dialog has not been shown when its
    // order is checked.
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) return next;
  }
  return nullptr;
}

// Sends a real press and release, so the button's own click handling runs. Adding has finished
// when this returns, which lets the tests read the result on the next line.
void release(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

TEST(GuiExternalViewersDialog, FormAndRowsInNameOrder) {
  // The names are passed out of order on purpose of the check below: rv, djv, mplay must come out
  // as djv, mplay, rv, with the ticks still attached to the right names.
  ConfigureExternalViewersDialog dialog(viewers({{"rv", true}, {"djv", false}, {"mplay", true}}));
  EXPECT_EQ(dialog.objectName(), "ConfigureExternalViewersDialog");
  EXPECT_EQ(dialog.windowTitle(), "External Viewers");
  EXPECT_EQ(dialog.size(), QSize(400, 300));
  EXPECT_EQ(dialog.table()->objectName(), "externalViewersTable");
  EXPECT_EQ(dialog.addButton()->objectName(), "addExternalViewButton");
  EXPECT_EQ(dialog.removeButton()->objectName(), "removeExternalViewerButton");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Close);
  EXPECT_EQ(dialog.table()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(dialog.table()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(rows(dialog), QStringList({"djv", "mplay*", "rv*"}));

  ConfigureExternalViewersDialog empty({});
  EXPECT_EQ(empty.table()->rowCount(), 0);
  EXPECT_TRUE(empty.externalViewers().isEmpty());
}

TEST(GuiExternalViewersDialog, TicksBecomeTheEnabledFlags) {
  ConfigureExternalViewersDialog dialog(viewers({{"a", true}, {"b", false}}));
  // Both flags are flipped, so returning the flags given to the constructor would fail for a as
  // well as for b.
  tick(dialog, 0)->setChecked(false);
  tick(dialog, 1)->setChecked(true);
  const Viewers result = dialog.externalViewers();
  EXPECT_FALSE(result.value("a").enabled());
  EXPECT_TRUE(result.value("b").enabled());
  EXPECT_EQ(result.value("b").executable(), "/bin/b");
}

TEST(GuiExternalViewersDialog, AddingReplacesASameNameAndKeepsEarlierTicks) {
  ConfigureExternalViewersDialog dialog(viewers({{"a", true}, {"b", false}}));
  tick(dialog, 0)->setChecked(false);  // changed before the add: must survive its rebuild
  {
    // The new viewer takes the existing name b. The name is the map's key, so the entry is
    // replaced and the table stays at two rows.
    ModalAnswers answers({edit("b", "/opt/new", "-x", true)});
    release(dialog.addButton());
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(rows(dialog), QStringList({"a", "b*"}));  // b once, new and enabled
  {
    ModalAnswers answers({edit("c", "/opt/c", "", false)});
    release(dialog.addButton());  // cancelled: nothing added
  }
  const Viewers result = dialog.externalViewers();
  EXPECT_EQ(result.keys(), QStringList({"a", "b"}));
  // The first tick was changed in the table alone, so finding it here shows that it was carried
  // into the map.
  EXPECT_FALSE(result.value("a").enabled());
  EXPECT_EQ(result.value("b").executable(), "/opt/new");
  EXPECT_EQ(result.value("b").commandLineArguments(), "-x");
}

TEST(GuiExternalViewersDialog, EditingRenamesAndAlwaysEnables) {
  ConfigureExternalViewersDialog dialog(
      viewers({{"alpha", false}, {"beta", false}, {"gamma", true}}));
  // An unsaved tick on a row that is never edited; it has to last through the edits of other rows
  // and is checked again at the end.
  tick(dialog, 2)->setChecked(false);
  QStringList shown;
  {
    ModalAnswers answers({edit("zeta", "/bin/z", "{FRAME_START}", true, &shown)});
    // The signal is emitted directly, so no mouse position is needed. Row 0 is alpha here, and
    // column 1 is its name; the later edits use column 0, so both columns open the dialog.
    emit dialog.table()->cellDoubleClicked(0, 1);
    EXPECT_EQ(answers.answered(), 1);
  }
  EXPECT_EQ(shown, QStringList({"alpha", "/bin/alpha", "{FRAME_PATH} alpha"}));
  EXPECT_EQ(rows(dialog), QStringList({"beta", "gamma", "zeta*"}));  // moved to its name's place

  {
    // After the rename the order is beta, gamma, zeta, so row 0 now means beta. The step types
    // another executable before it cancels.
    ModalAnswers answers({edit("beta", "/bin/other", "", false)});
    emit dialog.table()->cellDoubleClicked(0, 0);  // Cancel: beta stays as it was, disabled
  }
  EXPECT_EQ(rows(dialog), QStringList({"beta", "gamma", "zeta*"}));
  {
    // The name typed equals the old one, so the entry must keep its place: still three rows, and
    // beta gains its tick although it was disabled before.
    ModalAnswers answers({edit("beta", "/bin/beta", "", true)});
    emit dialog.table()->cellDoubleClicked(0, 0);  // OK without change: enabled
  }
  EXPECT_EQ(rows(dialog), QStringList({"beta*", "gamma", "zeta*"}));
  {
    ModalAnswers answers({});
    emit dialog.table()->cellDoubleClicked(7, 0);  // no such row: no dialog
    // Lets the event loop turn for a moment before the count is read, instead of judging right
    // after the signal.
    QTest::qWait(20);
    EXPECT_EQ(answers.answered(), 0);
  }
  const Viewers result = dialog.externalViewers();
  EXPECT_FALSE(result.contains("alpha"));
  EXPECT_EQ(result.value("zeta").commandLineArguments(), "{FRAME_START}");
  EXPECT_FALSE(result.value("gamma").enabled());
}

TEST(GuiExternalViewersDialog, RemovesEverySelectedRow) {
  ConfigureExternalViewersDialog dialog(
      viewers({{"a", true}, {"b", true}, {"c", false}, {"d", true}}));
  // Changed in the table before any removal, so the surviving row must read "b" and not "b*" once
  // the others are gone.
  tick(dialog, 1)->setChecked(false);
  release(dialog.removeButton());  // nothing selected: nothing removed
  EXPECT_EQ(rows(dialog), QStringList({"a*", "b", "c", "d*"}));
  QItemSelectionModel* selection = dialog.table()->selectionModel();
  // The rows are not adjacent, which matters for the order of removal: taking row 0 first moves
  // rows 2 and 3 to 1 and 2, so indexes collected beforehand would then hit the wrong viewers.
  for (int row : {0, 2, 3}) {
    // Select without Clear adds to the selection, so all three rows are selected after the loop;
    // Rows widens the single index to its whole row.
    selection->select(dialog.table()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  release(dialog.removeButton());
  EXPECT_EQ(rows(dialog), QStringList({"b"}));
  EXPECT_EQ(dialog.externalViewers().keys(), QStringList({"b"}));
}

// ---- edit dialog ----------------------------------------------------------------------------

TEST(GuiAddExternalViewerDialog, FormTabOrderAndVariableMenu) {
  AddExternalViewerDialog dialog(QStringLiteral("rv"), QStringLiteral("/usr/bin/rv"),
                                 QStringLiteral("-a \"{FRAME_PATH}\""));
  EXPECT_EQ(dialog.objectName(), "AddExternalViewerDialog");
  EXPECT_EQ(dialog.windowTitle(), "External Viewer");
  EXPECT_EQ(dialog.size(), QSize(556, 184));
  EXPECT_EQ(dialog.name(), "rv");
  EXPECT_EQ(dialog.executable(), "/usr/bin/rv");
  EXPECT_EQ(dialog.commandLine(), "-a \"{FRAME_PATH}\"");
  EXPECT_EQ(dialog.buttonBox()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  const QList<QWidget*> order{dialog.nameEdit(), dialog.executableEdit(), dialog.commandLineText(),
                              dialog.browseButton(), dialog.addVariableButton()};
  // Compares neighbours, four pairs for five widgets. Where Tab leads from the last one is left
  // open.
  for (int i = 0; i + 1 < order.size(); ++i)
    EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();

  // As its child, the menu is deleted together with the button.
  EXPECT_EQ(dialog.variableMenu()->parent(), dialog.addVariableButton());
  QStringList offered;
  // The order of the actions counts as well as their texts, since the next test triggers them by
  // index: 7 is FRAME_START and 8 is FRAME_END.
  for (QAction* action : dialog.variableMenu()->actions()) offered << action->text();
  EXPECT_EQ(offered, QStringList({"FRAME_PATH", "FRAME_FILEPATH", "FRAME_HASHED_FILEPATH",
                                  "FRAME_PADDED_HASH_FILEPATH", "FRAME_FILENAME", "FRAME_BASENAME",
                                  "FRAME_EXTENSION", "FRAME_START", "FRAME_END"}));
  QToolButton* plus = dialog.addVariableButton();
  // Two pixels to the right of the button and level with its top edge: a button 20 wide gives the
  // local point (22, 0), which is then mapped to the screen.
  EXPECT_EQ(dialog.variableMenuPosition(), plus->mapToGlobal(QPoint(plus->width() + 2, 0)));
  // Returns while the menu is still open, so showing it must not block; that is why the menu is
  // hidden by hand afterwards.
  release(plus);
  EXPECT_TRUE(dialog.variableMenu()->isVisible());
  dialog.variableMenu()->hide();
}

TEST(GuiAddExternalViewerDialog, VariableLandsAtTheCursorAndTypingGoesOnAfterIt) {
  AddExternalViewerDialog dialog;
  dialog.show();
  QPlainTextEdit* text = dialog.commandLineText();
  text->setFocus();
  QTest::keyClicks(text, "-s  -e");
  QTextCursor cursor = text->textCursor();
  // There are two spaces between -s and -e, and position 3 lies between them. textCursor() hands
  // out a copy, so the move takes effect only through setTextCursor().
  cursor.setPosition(3);
  text->setTextCursor(cursor);
  dialog.variableMenu()->actions().at(7)->trigger();  // FRAME_START
  // The x must land directly behind the closing brace, which proves that the insertion moved the
  // editor's cursor along.
  QTest::keyClicks(text, "x");
  EXPECT_EQ(dialog.commandLine(), "-s {FRAME_START}x -e");

  // Position 0 sets the anchor and position 2 with KeepAnchor selects "-s". The space after it is
  // outside the selection and remains in the result.
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);  // a selection is replaced
  text->setTextCursor(cursor);
  dialog.variableMenu()->actions().at(8)->trigger();
  EXPECT_EQ(dialog.commandLine(), "{FRAME_END} {FRAME_START}x -e");
}

TEST(GuiAddExternalViewerDialog, BackslashesBecomeSlashesWhenEditingFinishes) {
  AddExternalViewerDialog dialog;
  dialog.show();
  dialog.executableEdit()->setFocus();
  // Typed instead of set, and still unchanged on the next line: converting during typing would
  // already fail there. Return is what makes the line edit report that editing has finished.
  QTest::keyClicks(dialog.executableEdit(), "C:\\Program Files\\rv.exe");
  EXPECT_EQ(dialog.executable(), "C:\\Program Files\\rv.exe");
  QTest::keyClick(dialog.executableEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.executable(), "C:/Program Files/rv.exe");
}

TEST(GuiAddExternalViewerDialog, BrowseTakesAnExistingExecutableOnly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString program = folder.filePath("viewer");
  const QString data = folder.filePath("notes.txt");
  for (const QString& path : {program, data}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Both files exist, but this one alone is given execute permission, which is what separates it
  // from notes.txt.
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
  // Shared with the browse widget, so the recorded calls can still be read here after the widget
  // has let go of it.
  auto dialogs = std::make_shared<kilntest::RecordingPathDialogs>();
  // Used up in this order, one per click. The folder is a case of its own because directories
  // usually carry the execute bit too, so that bit alone cannot decide.
  dialogs->answers = {data, folder.filePath("missing"), folder.path(), "", program};
  ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
  AddExternalViewerDialog dialog;
  dialog.executableEdit()->setText("/before");
  for (int i = 0; i < 4; ++i) release(dialog.browseButton());
  EXPECT_EQ(dialog.executable(), "/before");  // a data file, nothing, a folder, cancelled
  release(dialog.browseButton());
  EXPECT_EQ(dialog.executable(), program);
  // The dialogs are set for the whole class, so they are taken out before the assertion below,
  // which would leave the test early on failure and skip the reset.
  ui::widget::FileSystemBrowseWidget::setDialogs(nullptr);
  ASSERT_EQ(dialogs->calls.size(), 5);
  EXPECT_EQ(dialogs->calls[0].kind, "file_open");
  EXPECT_EQ(dialogs->calls[0].title, "Choose executable");
  // The field held "/before" at the first click, yet browsing starts in the applications folder.
  EXPECT_EQ(dialogs->calls[0].start, platform::SystemInfo::applicationsPath());
  EXPECT_EQ(dialogs->calls[0].filter, platform::SystemInfo::executablesFilter());
  EXPECT_EQ(dialogs->calls[0].parent, &dialog);
}

TEST(GuiAddExternalViewerDialog, TheStoredSeparatorCannotBeSaved) {
  AddExternalViewerDialog dialog;
  QPushButton* ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(ok->isEnabled());  // empty texts are accepted as typed
  // Reads the button straight after the setter, so the state has to follow the change of text
  // without OK being pressed.
  const auto check = [&](auto set, const QString& value, bool enabled) {
    set(value);
    EXPECT_EQ(ok->isEnabled(), enabled) << value.toStdString();
  };
  const auto name = [&](const QString& v) { dialog.nameEdit()->setText(v); };
  const auto executable = [&](const QString& v) { dialog.executableEdit()->setText(v); };
  const auto arguments = [&](const QString& v) { dialog.commandLineText()->setPlainText(v); };
  check(name, "a%SEPARATOR%b", false);
  // The match is case-sensitive: the same word in lower case is accepted. Each field is made valid
  // again before the next one is tried, so a disabled button always comes from the field just set.
  check(name, "a%separator%b", true);
  check(executable, "/x%SEPARATOR%", false);
  check(executable, "/x", true);
  check(arguments, "-a %SEPARATOR% -b", false);
  check(arguments, "-a '{FRAME_PATH}'", true);
}

}  // namespace external_viewer_dialogs_test
